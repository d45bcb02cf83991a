// Around the language: Qt's own texts follow the language's locale, and a missing language file
// is reported once.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <vector>

namespace {

TEST(LanguageLoaded, SaysOnceThatNoLanguageFileWasFound) {
    kv::gui::AppState state;
    std::vector<QString> texts;
    state.hooks.message = [&](const QString& caption, const QString& text, int kind) {
        EXPECT_EQ(caption, "Confirmation");
        EXPECT_EQ(kind, 1);
        texts.push_back(text);
        return 1;
    };
    kv::gui::LanguageLoaded(state, true, nullptr);
    EXPECT_TRUE(texts.empty());
    kv::gui::LanguageLoaded(state, false, nullptr);
    kv::gui::LanguageLoaded(state, false, nullptr);
    EXPECT_EQ(texts, std::vector<QString>{
                         "No language file was found. The program shows its built-in English texts."});
}

TEST(QtTranslations, FollowTheLanguagesLocale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + "/qt_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translations are not installed";
    kv::TLanguage lang;
    lang.Locale = "zh_CN";
    kv::gui::LoadQtTranslations(lang);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
    // Loading again replaces, and a language without a locale leaves Qt's texts in English.
    kv::gui::LoadQtTranslations(lang);
    lang.Locale.clear();
    kv::gui::LoadQtTranslations(lang);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    lang.Locale = "xx_XX";
    kv::gui::LoadQtTranslations(lang);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

} // namespace
