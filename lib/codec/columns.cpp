/*
 * Holds the channel grid's fixed column specification and reads the parts of it that the grid
 * needs. ChannelColumns builds the table once, ColumnValue picks the field a list column shows
 * from a decoded channel, and ColumnWidth and ColumnTitle split a specification value at its '@'.
 */
#include "codec/columns.h"

#include "codec/channel.h"
#include "codec/numtext.h"

namespace kv {

const std::vector<ColumnSpec>& ChannelColumns() {
    static const std::vector<std::string> yesNo = {"Yes", "No"};
    // Built once on first call and kept for the rest of the run. Each line's id equals its
    // position plus one, which the header's numbering relies on, so a new column must keep that
    // order.
    static const std::vector<ColumnSpec> columns = {
        {1, "S-M-N", "060@No.", "", {}},
        {2, "S-M-R", "095@RX Frequency", "", {}},
        {3, "S-M-T", "095@TX Frequency", "", {}},
        {4, "S-M-S", "070@QT/DQT Dec", "cxDQTv", {}},
        {5, "S-M-S", "070@QT/DQT Enc", "cxDQTv", {}},
        {6, "S-M-S", "070@QT/DQT Type", "cxDQTx", {"Special", "Normal"}},
        {7, "S-M-S", "070@TX Power", "cxPwrv", {"Low", "High"}},
        {8, "S-M-S", "070@Channel Spacing", "cxBand", {"Narrow", "Wide"}},
        {9, "N-M-S", "065@Vox", "cxYnSw", yesNo},
        {10, "S-M-S", "070@Scan", "cxScan", {"Add", "Del"}},
        {11, "S-M-S", "070@Busy Lock", "cxBclo", {"On", "Off"}},
        {12, "N-M-S", "075@Compander", "cxYnSw", yesNo},
        {13, "N-M-S", "075@Scrambler", "cxYnSw", yesNo},
        {14, "S-M-S", "070@Epilogue", "cxTail", {"Off", "On"}},
        {15, "N-M-S", "065@PTT ID", "cxPtts", {"Off", "BOT", "EOT", "Both"}},
        {16, "N-M-S", "065@ANI", "cxAnis", {"ON", "OFF"}},
        {17, "N-M-S", "065@Call-1", "cxCall", {}},
        {18, "N-M-S", "065@Call-2", "cxCall", {}},
        {19, "N-M-S", "065@Apro", "cxApro", {"Off", "Compander", "Scramble", "Both"}},
        {20, "N-M-M", "065@More...", "", {}},
    };
    return columns;
}

int ColumnValue(const TChannel& c, int id) {
    // Any ID without a case here gives -1.
    switch (id) {
    case kFieldDqtType:
        return c.DqtType;
    case kFieldPower:
        return c.Power;
    case kFieldSpacing:
        return c.Bandwidth;
    case kFieldVox:
        return c.Vox;
    case kFieldScan:
        return c.Scan;
    case kFieldBusyLock:
        return c.BusyLock;
    case kFieldCompander:
        return c.Compander;
    case kFieldScrambler:
        return c.Scrambler;
    case kFieldTailElim:
        return c.TailElim;
    case kFieldPttId:
        return c.PttId;
    case kFieldAni:
        return c.Ani;
    case kFieldCall1:
        return c.Call1;
    case kFieldCall2:
        return c.Call2;
    case kFieldApro:
        return c.Apro;
    default:
        return -1;
    }
}

int ColumnWidth(const std::string& value) {
    auto at = value.find('@');
    // Only the part before '@' is parsed, so "095@RX Frequency" gives 95. Without an '@' the whole
    // value is parsed, and text that is not a whole number gives 0.
    auto w = ParseInteger(value.substr(0, at));
    return w ? static_cast<int>(*w) : 0;
}

std::string ColumnTitle(const std::string& value) {
    auto at = value.find('@');
    // Without an '@' the whole value is the title.
    std::string title = at == std::string::npos ? value : value.substr(at + 1);
    // The first '|' becomes a line break; the part after it is cut to 80 characters.
    if (auto bar = title.find('|'); bar != std::string::npos)
        title = title.substr(0, bar) + "\n" + title.substr(bar + 1, 80);
    return title;
}

} // namespace kv
