/*
 * Fills a list box with the display names of the index file's MP3 lines when the window loads,
 * then prints or saves them on request. Both outputs read the rows back from the list box through
 * Lines, so they give what the window holds, in its order. If the index is missing, the user is
 * told first and the owner after that.
 */
#include "frmListe.h"

#include "dialogs/Printout.h"
#include "dialogs/clsCommonDialogs.h"
#include "platform/ListBox.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "res/resource.h"
#include "storage/IndexFile.h"
#include "storage/WholeFile.h"
#include "platform/MessageBoxes.h"

frmListe::frmListe() : DialogWindow(IDD_FRMLISTE) {}

bool frmListe::OnClick(int id) {
    switch (id) {
    case IDC_LISTE_CMDSPEICHERN:
    case IDOK:
        cmdSpeichern_Click();
        return true;
    case IDC_LISTE_CMDDRUCKEN:
        cmdDrucken_Click();
        return true;
    default:
        return false;
    }
}

void frmListe::Form_Load() {
    platform::SetWindowIcons(Hwnd(), IDI_KLINGWERK);
    const platform::ListBox list(Item(IDC_LISTE_LSTLISTE));
    list.Reset();

    IndexReader reader(IndexFilePath());
    if (reader.OpenStatus() == IndexReader::Status::Missing) {
        platform::InfoBox(Hwnd(), kNoIndex);
        if (events.NoIndex) events.NoIndex();
        return;
    }
    // An index that exists but cannot be opened leaves the list empty, without a message.
    if (reader.OpenStatus() != IndexReader::Status::Open) return;

    // The window is still hidden, but painting stays off while many rows come in.
    const platform::RedrawOff still(list.Hwnd());
    platform::CaseTable cases;
    std::string_view line;
    while (reader.Next(line)) {
        if (KindOfLine(line, cases) != LineKind::Mp3) continue;
        list.Add(std::string(DisplayName(line)));
    }
}

std::vector<std::string> frmListe::Lines() const {
    return platform::ListBox(Item(IDC_LISTE_LSTLISTE)).Texts();
}

void frmListe::cmdSpeichern_Click() {
    std::string strFile, refused;
    {
        clsCommonDialogs cDialog;
        strFile = cDialog.ShowSave(Hwnd(), texts::kSaveTitle, texts::kSaveFilter, "txt", nullptr);
        refused = cDialog.Refused();
    }
    // The save dialog runs its own message loop, so this window may have been closed meanwhile;
    // its list box would then be gone too.
    if (!Hwnd()) return;
    // Comes before the "-1" test, because a refused path also returns "-1" and would otherwise end
    // here unexplained.
    if (!refused.empty()) platform::InfoBox(Hwnd(), texts::PathNotUsable(refused));
    if (strFile == "-1") return;
    const WriteFailure why = ReplaceWithLines(strFile, Lines());
    if (why != WriteFailure::None) platform::InfoBox(Hwnd(), texts::ListNotSaved(strFile, why));
}

void frmListe::cmdDrucken_Click() {
    switch (PrintLines(Lines(), texts::kListCaption)) {
    // An empty list also ends here: nothing is sent and no message appears.
    case PrintResult::Printed:
        break;
    case PrintResult::NoPrinter:
        platform::InfoBox(Hwnd(), texts::kNoPrinter);
        break;
    case PrintResult::Failed:
        platform::InfoBox(Hwnd(), texts::kNotPrinted);
        break;
    }
}
