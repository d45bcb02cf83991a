// Creation of the windows the main window opens.
#include "common/windows.h"

#include "channels/chsinfo.h"
#include "channels/infoedit.h"
#include "editors/dtmffun.h"
#include "editors/infomsg.h"
#include "editors/keyfun.h"
#include "editors/optfun.h"
#include "editors/scanfun.h"
#include "editors/voxfun.h"
#include "exchange/alterpwd.h"
#include "exchange/readradio.h"
#include "exchange/writeradio.h"
#include "service/debugfrm.h"
#include "service/factoryfrm.h"

namespace kv::gui {

namespace {
// Constructs window type T over the shared state and services; every child kind takes the same two
// arguments, so this one template serves each case below.
template <typename T> std::unique_ptr<TfChildWindow> Make(AppState& state, MainServices& main) {
    return std::make_unique<T>(state, main);
}
} // namespace

// Maps a child kind to a new window whose ownership passes to the caller through the unique
// pointer.
std::unique_ptr<TfChildWindow> CreateChildWindow(ChildKind kind, AppState& state, MainServices& main) {
    switch (kind) {
    case ChildKind::ChsInfo:
        return Make<TfChsInfo>(state, main);
    case ChildKind::InfoEdit:
        return Make<TfInfoEdit>(state, main);
    case ChildKind::KeyFun:
        return Make<TfKeyFun>(state, main);
    case ChildKind::VoxFun:
        return Make<TfVoxFun>(state, main);
    case ChildKind::OptFun:
        return Make<TfOptFun>(state, main);
    case ChildKind::ScanFun:
        return Make<TfScanFun>(state, main);
    case ChildKind::InfoMsg:
        return Make<TfInfoMsg>(state, main);
    case ChildKind::DtmfFun:
        return Make<TfDtmfFun>(state, main);
    }
    // A kind that no case names, such as a value cast from outside the enum's listed members,
    // yields nullptr, so callers must check the result.
    return nullptr;
}

// Returns whatever the read exchange reports; the other Show functions forward without a result.
bool ShowReadRadio(AppState& state, QWidget* parent) {
    return RunReadRadio(state, parent);
}

void ShowWriteRadio(AppState& state, QWidget* parent) {
    RunWriteRadio(state, parent);
}

void ShowAlterPwd(AppState& state, QWidget* parent) {
    RunAlterPwd(state, parent);
}

void ShowFactoryFrm(AppState& state, QWidget* parent) {
    RunFactoryFrm(state, parent);
}

void ShowDebugFrm(AppState& state, QWidget* parent) {
    RunDebugFrm(state, parent);
}

} // namespace kv::gui
