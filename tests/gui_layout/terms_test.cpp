// One term per field: the channel grid's column titles and the labels of the channel edit and
// DTMF windows name the same field with the same words in each language file.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>

namespace {

// The values of a language file by "section/key".
QMap<QString, QString> ReadLanguage(const QString& name) {
    QMap<QString, QString> values;
    QFile file(QStringLiteral(KV_BIN_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype at = line.indexOf('=');
        if (at > 0 && !line.startsWith(';')) values.insert(section + '/' + line.left(at), line.mid(at + 1));
    }
    return values;
}

// A column title without its width ("070@Busy Lock").
QString Title(const QString& value) {
    return value.mid(value.indexOf('@') + 1);
}

class Terms : public ::testing::TestWithParam<const char*> {};

TEST_P(Terms, GridAndWindowsNameEachFieldAlike) {
    const QMap<QString, QString> texts = ReadLanguage(QString::fromLatin1(GetParam()) + ".Ini");
    const struct {
        const char* column; // grid column key
        std::vector<const char*> labels;
    } fields[] = {
        {"ColShow.2", {"fInfoEdit/lRx_Freq.Caption"}},   {"ColShow.3", {"fInfoEdit/lTx_Freq.Caption"}},
        {"ColShow.4", {"fInfoEdit/lRxDcts.Caption"}},    {"ColShow.5", {"fInfoEdit/lTxDcts.Caption"}},
        {"ColShow.7", {"fInfoEdit/lPwrv.Caption"}},      {"ColShow.8", {"fInfoEdit/lBand.Caption"}},
        {"ColShow.9", {"fInfoEdit/cxVoxEn.Caption"}},    {"ColShow.10", {"fInfoEdit/cxScan.Caption"}},
        {"ColShow.11", {"fInfoEdit/lBclo.Caption"}},     {"ColShow.12", {"fInfoEdit/cxComp.Caption"}},
        {"ColShow.13", {"fInfoEdit/cxScrm.Caption"}},    {"ColShow.14", {"fInfoEdit/lTail.Caption"}},
        {"ColShow.15", {"fInfoEdit/lPtts.Caption", "fDtmfFun/gpPttId.Caption"}},
        {"ColShow.17", {"fInfoEdit/lCall1.Caption"}},    {"ColShow.18", {"fInfoEdit/lCall2.Caption"}},
    };
    // Frequency labels carry their unit ("RX Frequency[MHz]"); the term is what precedes it.
    const QRegularExpression unit(QStringLiteral("\\[MHz\\]$"));
    for (const auto& f : fields) {
        const QString key = QStringLiteral("fChsInfo/") + f.column;
        ASSERT_TRUE(texts.contains(key)) << key.toStdString();
        const QString term = Title(texts.value(key));
        for (const char* label : f.labels) {
            ASSERT_TRUE(texts.contains(label)) << label;
            EXPECT_EQ(QString(texts.value(label)).remove(unit).remove('&').trimmed().toStdString(),
                      term.toStdString())
                << f.column << " / " << label;
        }
    }
}

// The Chinese texts of these fields hold no English words.
TEST(Terms, ChineseFieldNamesAreTranslated) {
    const QMap<QString, QString> texts = ReadLanguage("Chinese.Ini");
    for (const char* key : {"fChsInfo/ColShow.11", "fChsInfo/ColShow.15", "fInfoEdit/lPtts.Caption",
                            "fInfoEdit/cxDQTx.Caption", "fDtmfFun/gpPttId.Caption"})
        EXPECT_FALSE(Title(texts.value(key)).contains(QRegularExpression("[A-Za-z]")))
            << key << ": " << texts.value(key).toStdString();
}

// The English grid keeps its short column titles ("QT/DQT Dec" for "QT/DQT Decode").
INSTANTIATE_TEST_SUITE_P(Languages, Terms, ::testing::Values("Chinese"));

} // namespace
