#include "Printout.h"

#include "platform/Handles.h"

namespace {

bool DefaultPrinter(std::string& name) {
    DWORD size = 0;
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return false;
    std::string buf(size, '\0');
    if (!GetDefaultPrinterA(buf.data(), &size)) return false;
    name.assign(buf.c_str());
    return !name.empty();
}

// The printed text's font: 10 pt in the printer's own resolution.
HFONT MakePrinterFont(HDC dc) {
    const int height = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, "Arial");
}

// The lines on as many pages as they need, in the font; false when a page or
// a line was not taken.
bool PrintPages(HDC dc, HGDIOBJ font, const std::vector<std::string>& lines) {
    // A quarter inch of margin keeps the text off the edge of the printable area.
    const int marginX = GetDeviceCaps(dc, LOGPIXELSX) / 4;
    const int marginY = GetDeviceCaps(dc, LOGPIXELSY) / 4;
    const int pageHeight = GetDeviceCaps(dc, VERTRES) - marginY;
    if (StartPage(dc) <= 0) return false;
    const platform::SelectedObject printFont(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int y = marginY;
    for (const std::string& line : lines) {
        if (y + lineHeight > pageHeight && y > marginY) {
            if (EndPage(dc) <= 0 || StartPage(dc) <= 0) return false;
            SelectObject(dc, font); // a new page may start with default objects
            y = marginY;
        }
        if (!TextOutA(dc, marginX, y, line.c_str(), static_cast<int>(line.size()))) return false;
        y += lineHeight;
    }
    return EndPage(dc) > 0;
}

} // namespace

PrintResult PrintLines(const std::vector<std::string>& lines, const std::string& document) {
    if (lines.empty()) return PrintResult::Printed;
    std::string printer;
    if (!DefaultPrinter(printer)) return PrintResult::NoPrinter;
    platform::DcHandle dc(CreateDCA("WINSPOOL", printer.c_str(), nullptr, nullptr));
    if (!dc) return PrintResult::NoPrinter;

    platform::GdiObject font(MakePrinterFont(dc.get()));
    DOCINFOA doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = document.c_str();
    // The printer is there; it did not take the document.
    if (StartDocA(dc.get(), &doc) <= 0) return PrintResult::Failed;

    const bool ok = PrintPages(dc.get(), font.get(), lines);
    if (!ok) {
        AbortDoc(dc.get());
        return PrintResult::Failed;
    }
    return EndDoc(dc.get()) > 0 ? PrintResult::Printed : PrintResult::Failed;
}
