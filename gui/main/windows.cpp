// Creation of the windows the main window opens. Each window module provides a header with a
// fixed name and a constructor/entry of a fixed shape; a module not present in the build leaves
// its window unavailable.
#include "common/windows.h"

#if __has_include("channels/chsinfo.h")
#include "channels/chsinfo.h"
#define KV_HAVE_CHSINFO 1
#endif
#if __has_include("channels/infoedit.h")
#include "channels/infoedit.h"
#define KV_HAVE_INFOEDIT 1
#endif
#if __has_include("editors/keyfun.h")
#include "editors/keyfun.h"
#define KV_HAVE_KEYFUN 1
#endif
#if __has_include("editors/voxfun.h")
#include "editors/voxfun.h"
#define KV_HAVE_VOXFUN 1
#endif
#if __has_include("editors/optfun.h")
#include "editors/optfun.h"
#define KV_HAVE_OPTFUN 1
#endif
#if __has_include("editors/scanfun.h")
#include "editors/scanfun.h"
#define KV_HAVE_SCANFUN 1
#endif
#if __has_include("editors/infomsg.h")
#include "editors/infomsg.h"
#define KV_HAVE_INFOMSG 1
#endif
#if __has_include("editors/dtmffun.h")
#include "editors/dtmffun.h"
#define KV_HAVE_DTMFFUN 1
#endif
#if __has_include("exchange/readradio.h")
#include "exchange/readradio.h"
#define KV_HAVE_READRADIO 1
#endif
#if __has_include("exchange/writeradio.h")
#include "exchange/writeradio.h"
#define KV_HAVE_WRITERADIO 1
#endif
#if __has_include("exchange/alterpwd.h")
#include "exchange/alterpwd.h"
#define KV_HAVE_ALTERPWD 1
#endif
#if __has_include("service/factoryfrm.h")
#include "service/factoryfrm.h"
#define KV_HAVE_FACTORYFRM 1
#endif
#if __has_include("service/debugfrm.h")
#include "service/debugfrm.h"
#define KV_HAVE_DEBUGFRM 1
#endif

namespace kv::gui {

namespace {
template <typename T> std::unique_ptr<TfChildWindow> Make(AppState& state, MainServices& main) {
    return std::make_unique<T>(state, main);
}
} // namespace

std::unique_ptr<TfChildWindow> CreateChildWindow(ChildKind kind, AppState& state, MainServices& main) {
    (void)state;
    (void)main;
    switch (kind) {
#ifdef KV_HAVE_CHSINFO
    case ChildKind::ChsInfo:
        return Make<TfChsInfo>(state, main);
#endif
#ifdef KV_HAVE_INFOEDIT
    case ChildKind::InfoEdit:
        return Make<TfInfoEdit>(state, main);
#endif
#ifdef KV_HAVE_KEYFUN
    case ChildKind::KeyFun:
        return Make<TfKeyFun>(state, main);
#endif
#ifdef KV_HAVE_VOXFUN
    case ChildKind::VoxFun:
        return Make<TfVoxFun>(state, main);
#endif
#ifdef KV_HAVE_OPTFUN
    case ChildKind::OptFun:
        return Make<TfOptFun>(state, main);
#endif
#ifdef KV_HAVE_SCANFUN
    case ChildKind::ScanFun:
        return Make<TfScanFun>(state, main);
#endif
#ifdef KV_HAVE_INFOMSG
    case ChildKind::InfoMsg:
        return Make<TfInfoMsg>(state, main);
#endif
#ifdef KV_HAVE_DTMFFUN
    case ChildKind::DtmfFun:
        return Make<TfDtmfFun>(state, main);
#endif
    default:
        return nullptr;
    }
}

bool ShowReadRadio(AppState& state, QWidget* parent, bool& succeeded) {
    succeeded = false;
#ifdef KV_HAVE_READRADIO
    succeeded = RunReadRadio(state, parent);
    return true;
#else
    (void)state;
    (void)parent;
    return false;
#endif
}

bool ShowWriteRadio(AppState& state, QWidget* parent) {
#ifdef KV_HAVE_WRITERADIO
    RunWriteRadio(state, parent);
    return true;
#else
    (void)state;
    (void)parent;
    return false;
#endif
}

bool ShowAlterPwd(AppState& state, QWidget* parent) {
#ifdef KV_HAVE_ALTERPWD
    RunAlterPwd(state, parent);
    return true;
#else
    (void)state;
    (void)parent;
    return false;
#endif
}

bool ShowFactoryFrm(AppState& state, QWidget* parent) {
#ifdef KV_HAVE_FACTORYFRM
    RunFactoryFrm(state, parent);
    return true;
#else
    (void)state;
    (void)parent;
    return false;
#endif
}

bool ShowDebugFrm(AppState& state, QWidget* parent) {
#ifdef KV_HAVE_DEBUGFRM
    RunDebugFrm(state, parent);
    return true;
#else
    (void)state;
    (void)parent;
    return false;
#endif
}

} // namespace kv::gui
