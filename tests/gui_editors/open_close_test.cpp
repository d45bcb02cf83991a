// Every editor, opened over an image and closed again without a change, leaves the image and the
// Modified flag as they were; and a change in one control touches only that control's setting bits.
#include "channels/infoedit.h"
#include "codec/channel.h"
#include "editor_fixture.h"
#include "editors/dtmffun.h"
#include "editors/keyfun.h"
#include "editors/optfun.h"
#include "editors/scanfun.h"
#include "editors/voxfun.h"
#include "state/settings_table.h"

#include <functional>
#include <random>

namespace {

using kvtest::EditorEnv;

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(EditorEnv&)> open;
};

const std::vector<WindowCase>& Windows() {
    static const std::vector<WindowCase> windows = {
        {"KeyFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfKeyFun>(); }},
        {"OptFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfOptFun>(); }},
        {"VoxFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfVoxFun>(); }},
        {"ScanFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfScanFun>(); }},
        {"DtmfFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfDtmfFun>(); }},
        {"InfoEdit", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfInfoEdit>(); }},
    };
    return windows;
}

struct ImageCase {
    const char* name;
    std::function<void(EditorEnv&)> prepare;
};

// Autodial memories with valid length bytes, so that decoding a channel has no call reference to
// repair (the channel codec repairs a reference to a memory whose length byte exceeds 16).
void ValidMemoryLengths(EditorEnv& e) {
    for (int m = 1; m <= 16; ++m)
        e.setting(kv::AutodialLengthByte(m)) = static_cast<std::uint8_t>(m % 17);
}

const std::vector<ImageCase>& Images() {
    static const std::vector<ImageCase> images = {
        {"new image", [](EditorEnv&) {}},
        {"new image with channels",
         [](EditorEnv& e) {
             kv::CreateChannel(e.all(), 1, "446.00625");
             kv::CreateChannel(e.all(), 2, "145.5");
             kv::SetChannelField(e.all(), 1, kv::kFieldRxTone, "D023N");
             kv::SetChannelField(e.all(), 1, kv::kFieldTxTone, "254.1");
             kv::SetChannelField(e.all(), 1, kv::kFieldTxFreq, "");
         }},
        {"erased radio", [](EditorEnv& e) { e.all().Image.fill(0xFF); }},
        {"all zero", [](EditorEnv& e) { e.all().Image.fill(0x00); }},
        {"random bytes",
         [](EditorEnv& e) {
             std::mt19937 random(5208);
             for (auto& b : e.all().Image)
                 b = static_cast<std::uint8_t>(random());
             ValidMemoryLengths(e);
         }},
    };
    return images;
}

TEST(AllEditors, OpeningAndClosingChangesNothing) {
    for (const auto& image : Images()) {
        for (const auto& window : Windows()) {
            EditorEnv env;
            image.prepare(env);
            const kv::RadioImage before = env.all().Image;
            {
                auto w = window.open(env);
                w->close();
            }
            EXPECT_EQ(env.all().Image, before) << window.name << " over " << image.name;
            EXPECT_EQ(env.all().Modified, 0) << window.name << " over " << image.name;
            EXPECT_TRUE(env.messages.empty()) << window.name << " over " << image.name;
        }
    }
}

// The setting bits a field of the settings table owns.
std::uint8_t OwnedBits(const kv::SettingField& f) {
    return f.mask;
}

// Picking another item of one bound list (or flipping one check box) changes only the bits of
// that field; the editors write all their fields, so this checks that every other field is written
// back exactly as it was loaded.
TEST(AllEditors, ChangingOneControlChangesOnlyItsField) {
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>(EditorEnv&)>> windows[] = {
        {"TfOptFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfOptFun>(); }},
        {"TfVoxFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfVoxFun>(); }},
        {"TfScanFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfScanFun>(); }},
        {"TfDtmfFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfDtmfFun>(); }},
    };
    for (const auto& image : {Images()[0], Images()[2], Images()[4]}) {
        for (const auto& [windowClass, open] : windows) {
            for (const kv::SettingField* f : kv::FieldsOf(windowClass)) {
                EditorEnv env;
                image.prepare(env);
                // VOX and scan lists only take changes while their switch is on.
                kv::SettingSet(env.all(), 18, 0x10, 0);
                kv::SettingSet(env.all(), 20, 0x08, 1);
                const kv::RadioImage before = env.all().Image;
                auto w = open(env);
                const std::string where = std::string(windowClass) + " " + f->control + " over " + image.name;
                if (f->kind == kv::FieldKind::Check) {
                    auto* box = kvtest::Check(w.get(), f->control);
                    box->setChecked(!box->isChecked());
                } else {
                    auto* list = kvtest::List(w.get(), f->control);
                    list->setCurrentIndex(list->currentIndex() <= 0 ? 1 : 0);
                }
                EXPECT_EQ(env.all().Modified, 1) << where;
                for (int i = 0; i < kv::kImageSize; ++i) {
                    std::uint8_t changed = env.all().Image[i] ^ before[i];
                    std::uint8_t allowed = i == kv::kSettingsOffset + f->n ? OwnedBits(*f) : 0;
                    EXPECT_EQ(changed & ~allowed, 0) << where << " at image offset " << i;
                }
                if (f->kind != kv::FieldKind::Check) {
                    EXPECT_EQ(kv::FieldItemIndex(env.all(), *f),
                              kvtest::List(w.get(), f->control)->currentIndex())
                        << where;
                }
            }
        }
    }
}

} // namespace

namespace {

// The main window may ask a window to reload before the window was first shown; the first
// showing loads it then.
TEST(AllEditors, ReloadBeforeTheFirstShowingWaitsForIt) {
    for (const auto& window : Windows()) {
        EditorEnv env;
        kv::CreateChannel(env.all(), 1, "446.00625");
        env.all().CurrentChannel = 1;
        const kv::RadioImage before = env.all().Image;
        std::unique_ptr<kv::gui::TfChildWindow> w;
        const std::string name = window.name;
        if (name == "KeyFun") w = std::make_unique<kv::gui::TfKeyFun>(env.state, env.main);
        if (name == "OptFun") w = std::make_unique<kv::gui::TfOptFun>(env.state, env.main);
        if (name == "VoxFun") w = std::make_unique<kv::gui::TfVoxFun>(env.state, env.main);
        if (name == "ScanFun") w = std::make_unique<kv::gui::TfScanFun>(env.state, env.main);
        if (name == "DtmfFun") w = std::make_unique<kv::gui::TfDtmfFun>(env.state, env.main);
        if (name == "InfoEdit") w = std::make_unique<kv::gui::TfInfoEdit>(env.state, env.main);
        ASSERT_NE(w, nullptr) << name;
        w->ReloadFromImage();
        w->show();
        w->ReloadFromImage();
        EXPECT_EQ(env.all().Image, before) << name;
        EXPECT_EQ(env.all().Modified, 0) << name;
    }
    EditorEnv env;
    kv::CreateChannel(env.all(), 1, "446.00625");
    env.all().CurrentChannel = 1;
    kv::gui::TfInfoEdit edit(env.state, env.main);
    edit.ReloadFromImage();
    edit.show();
    EXPECT_EQ(kvtest::Edit(&edit, "cxRx_Freq")->text().toStdString(), "446.00625");
    EXPECT_EQ(kvtest::List(&edit, "cxIndex")->count(), 16);
}

} // namespace
