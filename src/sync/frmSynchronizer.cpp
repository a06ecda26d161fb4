#include "frmSynchronizer.h"

#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/Settings.h"
#include "sync/clsOrdnerAuswahl.h"
#include "platform/MessageBoxes.h"

#include <utility>

namespace {
const platform::RunTexts kRunTexts{IDC_SYNC_CMDSTART, IDC_SYNC_LBLSTATUS, texts::kSyncStart,
                                   texts::kSyncIdle};
} // namespace

frmSynchronizer::frmSynchronizer() : DialogWindow(IDD_FRMSYNCHRONIZER) {}

bool frmSynchronizer::OnClick(int id) {
    switch (id) {
    case IDC_SYNC_CMDREFERENZVERZEICHNIS:
        cmdReferenzVerzeichnis_Click();
        return true;
    case IDC_SYNC_CMDZIELVERZEICHNIS:
        cmdZielverzeichnis_Click();
        return true;
    case IDC_SYNC_CMDSTART:
    case IDOK:
        cmdStart_Click();
        return true;
    default:
        return false;
    }
}

INT_PTR frmSynchronizer::OnMessage(UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(brsBackground.get());
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(brsBackground.get());
    case WM_DESTROY:
        // However the window goes, a run under way is cancelled first.
        runs.CancelAll();
        return FALSE;
    default:
        return FALSE;
    }
}

void frmSynchronizer::Form_Load() {
    brsBackground.reset(CreateSolidBrush(platform::kFormGrey));
    fntHeading = platform::MakeFont(Hwnd(), "MS Sans Serif", 975, true);
    for (int id :
         {IDC_SYNC_LBLREFERENZVERZEICHIS, IDC_SYNC_LBLZIELVERZEICHNIS, IDC_SYNC_LBLSTATISTIK})
        SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(fntHeading.get()), TRUE);
    platform::SetWindowIcons(Hwnd(), IDI_SYNCHRONIZER);
    icoFolder = platform::LoadPicture(Hwnd(), IDI_ORDNER);
    for (int id : {IDC_SYNC_CMDREFERENZVERZEICHNIS, IDC_SYNC_CMDZIELVERZEICHNIS})
        platform::SetButtonPicture(Item(id), icoFolder.get());
    SetItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS, ReadSetting(SettingReference));
    SetItemText(IDC_SYNC_TXTZIELVERZEICHNIS, ReadSetting(SettingTarget));
}

void frmSynchronizer::PickFolder(int box) {
    clsOrdnerAuswahl cFolders;
    cFolders.hwnd = Hwnd();
    cFolders.options = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    cFolders.RootDir = 0;
    std::string picked = cFolders.BrowseForFolder();
    if (!Hwnd()) return;
    // A folder whose name has no usable form is named; the box keeps its text.
    if (!cFolders.Refused().empty())
        platform::InfoBox(Hwnd(), texts::PathNotUsable(cFolders.Refused()));
    if (picked.empty()) return;
    SetItemText(box, picked);
    // On to the box that got the path, so that Enter reaches the start button.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(box)), TRUE);
}

void frmSynchronizer::cmdReferenzVerzeichnis_Click() {
    PickFolder(IDC_SYNC_TXTREFERENZVERZEICHNIS);
}

void frmSynchronizer::cmdZielverzeichnis_Click() {
    PickFolder(IDC_SYNC_TXTZIELVERZEICHNIS);
}

void frmSynchronizer::ShowCount(int label, long value) {
    // Setting a label's text costs more than examining a directory entry, so an
    // unchanged count is not set again.
    long& shown = lngShown[(label - IDC_SYNC_LBLKOPIERTEDATEIEN) / 2];
    if (shown == value) return;
    shown = value;
    SetItemText(label, std::to_string(value));
}

void frmSynchronizer::run_CountersChanged(const SyncCounters& counters) {
    ShowCount(IDC_SYNC_LBLKOPIERTEDATEIEN, counters.copied);
    ShowCount(IDC_SYNC_LBLGELOESCHTEDATEIEN, counters.deletedFiles);
    ShowCount(IDC_SYNC_LBLUPDATEDFILES, counters.updated);
    ShowCount(IDC_SYNC_LBLGELOESCHTEORDNER, counters.deletedFolders);
}

void frmSynchronizer::run_Status(const std::string& text) {
    SetItemText(IDC_SYNC_LBLSTATUS, text);
}

void frmSynchronizer::run_Message(const std::string& text) {
    platform::InfoBox(Hwnd(), text);
}

bool frmSynchronizer::run_Question(const std::string& question) {
    return platform::ShowMessageBox(Hwnd(), question, texts::kTitle, MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void frmSynchronizer::run_CopyFailed() {
    // One box per failed copy; the run waits until it is closed.
    platform::InfoBox(Hwnd(), texts::kCopyFailed, texts::kCopyTitle);
}

void frmSynchronizer::Cancel() {
    runs.CancelAll();
    platform::ShowIdle(Hwnd(), kRunTexts);
}

void frmSynchronizer::Refuse(const char* text, const platform::Runs::Ticket& ticket) {
    platform::InfoBox(Hwnd(), text);
    if (ticket.Current()) platform::ShowIdle(Hwnd(), kRunTexts);
}

void frmSynchronizer::cmdStart_Click() {
    run_CountersChanged(SyncCounters{});
    if (runs.Running()) return Cancel();
    // The window may be closed inside a box or the run: the run keeps the form.
    platform::Runs::Ticket ticket = runs.Start(shared_from_this());
    platform::ShowRunning(Hwnd(), kRunTexts, texts::kSyncChecking);
    SyncRoots roots = clsSyncRun::Roots(ItemText(IDC_SYNC_TXTREFERENZVERZEICHNIS),
                                        ItemText(IDC_SYNC_TXTZIELVERZEICHNIS));
    if (roots.refusal) return Refuse(roots.refusal, ticket);
    SaveFolders();
    if (ticket.Current()) StartRun(std::move(roots), ticket);
}

void frmSynchronizer::SaveFolders() {
    // Both are tried; the first that fails is told, and the run goes on: it
    // does not need the stored folders.
    WriteFailure why = WriteFailure::None;
    bool kept = false;
    for (const auto& [id, box] : {std::pair{SettingReference, IDC_SYNC_TXTREFERENZVERZEICHNIS},
                                  std::pair{SettingTarget, IDC_SYNC_TXTZIELVERZEICHNIS}}) {
        const WriteFailure failed = StoreSetting(id, ItemText(box));
        if (failed == WriteFailure::None || why != WriteFailure::None) continue;
        why = failed;
        // A failed store leaves the file as it was: what it holds was kept.
        kept = !ReadSetting(id).empty();
    }
    if (why != WriteFailure::None)
        platform::InfoBox(Hwnd(), texts::SettingNotSaved(SettingsFilePath(), why, kept));
}

clsSyncRun::Events frmSynchronizer::RunEvents(const platform::Runs::Ticket& ticket) {
    // The events come only while the run's Execute runs, inside the
    // ticket's scope. A copy made right after a cancel is counted (from zero)
    // and shown, unless a newer run was started meanwhile.
    return {[this, &ticket](const std::string& text) {
                if (ticket.Current()) run_Status(text);
            },
            [this, &ticket](const SyncCounters& counters) {
                if (ticket.Latest()) run_CountersChanged(counters);
            },
            [this, &ticket](const std::string& text) {
                if (ticket.Current()) run_Message(text);
            },
            [this, &ticket](const std::string& question) {
                return ticket.Current() && run_Question(question);
            },
            [this] { run_CopyFailed(); }};
}

void frmSynchronizer::StartRun(SyncRoots roots, platform::Runs::Ticket& ticket) {
    const auto run = std::make_shared<clsSyncRun>(std::move(roots), Hwnd());
    run->Wire(RunEvents(ticket));
    run_ = run;
    const bool finished = run->Execute(ticket);
    if (!ticket.Current()) return;
    ticket.End();
    platform::ShowIdle(Hwnd(), kRunTexts);
    if (const std::string text = run->SkippedText(); finished && !text.empty())
        platform::InfoBox(Hwnd(), text);
}
