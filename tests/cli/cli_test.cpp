// Runs the built kv5208-cli on temporary files.
#include "codec/channel.h"
#include "files/datafile.h"
#include "state/image.h"
#include "support/fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out, err;
};

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv5208-cli-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    CliRun Cmd(const std::vector<std::string>& words) {
        std::string line = Quote(std::string(KV_BIN_DIR) + "/kv5208-cli");
        for (const auto& w : words)
            line += " " + Quote(w);
        std::string errPath = Path("stderr.txt");
        line += " 2>" + Quote(errPath);
        CliRun r;
        FILE* p = ::popen(line.c_str(), "r");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        int raw = ::pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream e(errPath);
        std::stringstream ss;
        ss << e.rdbuf();
        r.err = ss.str();
        return r;
    }

    // `set FILE word`: refused (text null) with `err` in the message and the file untouched, or taken
    // and `get` of the word's id prints `text` afterwards.
    void SetThenGet(const std::string& file, const std::string& word, const char* text, const std::string& err) {
        const std::string id = word.substr(0, word.find('='));
        const auto before = fs::last_write_time(file);
        CliRun r = Cmd({"set", file, word});
        EXPECT_EQ(r.status == 0, text != nullptr) << word << ": " << r.err;
        EXPECT_NE(r.err.find(err), std::string::npos) << word << ": " << r.err;
        if (!text) {
            EXPECT_EQ(fs::last_write_time(file), before) << word;
            return;
        }
        CliRun g = Cmd({"get", file, id});
        EXPECT_EQ(g.status, 0) << g.err;
        EXPECT_EQ(g.out, std::string(text) + "\n") << word;
    }

    kv::TALL Load(const std::string& path) {
        kv::TALL all = kvtest::MakeAll();
        auto r = kv::LoadDataFile(all, path);
        EXPECT_EQ(r.result, kv::LoadResult::Ok) << r.detail;
        return all;
    }

    fs::path dir_;
};

TEST_F(Cli, NewWritesAnImageForTheModelAndBand) {
    struct Case {
        std::vector<std::string> options;
        const char* model;
        const char* band;
        std::uint8_t code;
    };
    const Case cases[] = {
        {{}, "KV-5208(UHF)", "400 - 480MHz", 0xF7},
        {{"--model", "KV-5208(VHF)"}, "KV-5208(VHF)", "136 - 174MHz", 0xF2},
        {{"--model", "KV-5208(UHF)", "--band", "430 - 500MHz"}, "KV-5208(UHF)", "430 - 500MHz", 0xEF},
    };
    for (const auto& c : cases) {
        std::string file = Path("new.dat");
        std::vector<std::string> words = {"new"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        words.insert(words.end(), {"-o", file});
        CliRun r = Cmd(words);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::file_size(file), 576u);
        kv::TALL all = Load(file);
        EXPECT_EQ(all.ModelName, c.model);
        EXPECT_EQ(all.BandText, c.band);
        EXPECT_EQ(all.Image[537], c.code);
    }
}

TEST_F(Cli, NewRefusesUnknownModelsAndBands) {
    CliRun r = Cmd({"new", "--model", "KV-9999", "-o", Path("x.dat")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Model Type Wrong."), std::string::npos) << r.err;
    r = Cmd({"new", "--model", "KV-5208(VHF)", "--band", "400 - 480MHz", "-o", Path("x.dat")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("136 - 150MHz"), std::string::npos) << r.err; // lists the model's bands
    EXPECT_FALSE(fs::exists(Path("x.dat")));
    EXPECT_NE(Cmd({"new"}).status, 0);
}

TEST_F(Cli, SetChannelCreatesWithGridDefaultsAndShowPrintsTheGrid) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    CliRun r = Cmd({"set-channel", file, "3", "rx=446.00625"});
    ASSERT_EQ(r.status, 0) << r.err;
    kv::TALL all = Load(file);
    EXPECT_EQ(kvtest::Slice(all, 48, 16), kvtest::Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF FF BF FF FF"));

    r = Cmd({"set-channel", file, "3", "rxtone=d023", "txtone=67", "power=low", "SCAN=Del", "busylock=0",
             "tx=440.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Cmd({"show", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Model: KV-5208(UHF)"), std::string::npos);
    EXPECT_NE(r.out.find("RX Frequency"), std::string::npos);
    std::istringstream lines(r.out);
    std::string line, row3;
    while (std::getline(lines, line))
        if (line.rfind("3 ", 0) == 0) row3 = line;
    for (const char* cell : {"446.00625", "440.50000", "D023N", "67.0", "Normal", "Low", "Wide", "Del", "On"})
        EXPECT_NE(row3.find(cell), std::string::npos) << cell << " in: " << row3;
    EXPECT_NE(r.out.find("Squelch Level"), std::string::npos);
    EXPECT_NE(r.out.find("SK1 Short press"), std::string::npos);
}

TEST_F(Cli, SetChannelRules) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "1", "rx=440"}).status, 0);
    struct Case {
        std::vector<std::string> words;
        bool ok;
        const char* err; // expected part of stderr
    };
    const Case cases[] = {
        {{"1", "rx=500"}, true, "Frequecy is Out of range."},
        {{"1", "rx=700"}, false, "The frequecy number come amiss!"},
        {{"1", "rx=abc"}, false, "The frequecy number come amiss!"},
        {{"2", "power=high"}, false, "not in use"},
        {{"1", "power=medium"}, false, "Low High"},
        {{"1", "colour=red"}, false, "unknown channel field"},
        {{"1", "call1=5"}, false, "autodial"},
        {{"1", "rxtone=bogus"}, false, "is not a tone"}, // text the grid's tone cell cannot take
        {{"1", "txtone=6 7"}, false, "is not a tone"},
        {{"17", "rx=440"}, false, "1 to 16"},
        {{"0", "rx=440"}, false, "1 to 16"},
        {{"1", "pttid=3"}, true, ""},
        {{"1", "apro=Scramble"}, true, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"set-channel", file};
        words.insert(words.end(), c.words.begin(), c.words.end());
        auto before = fs::last_write_time(file);
        CliRun r = Cmd(words);
        EXPECT_EQ(r.status == 0, c.ok) << c.words[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.words[1] << ": " << r.err;
        if (!c.ok) {
            EXPECT_EQ(fs::last_write_time(file), before) << c.words[1];
        }
    }
    kv::TALL all = Load(file);
    kv::TChannel ch;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
    EXPECT_EQ(ch.RxFreq, 500.0);
    EXPECT_EQ(ch.PttId, 3);
    EXPECT_EQ(ch.Apro, 2);
}

// Tone words: what is stored is exactly the tone named, the words none and off clear a tone (and the
// transmit frequency), and text the grid would store as some other tone is refused with the file untouched.
TEST_F(Cli, SetChannelToneWordsAndRefusals) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "1", "rx=440", "tx=441", "rxtone=D023N", "txtone=88.5"}).status, 0);
    struct Case {
        const char* word;
        std::optional<std::string> rxTone, txTone; // stored afterwards; nullopt: refused
        double txMHz = 441;
    };
    const Case cases[] = {
        {"rxtone=D999N", {}, {}}, // the grid would store D777N
        {"rxtone=d23", {}, {}},   // ... D230N
        {"txtone=12", {}, {}},    // ... 30.0
        {"txtone=67.05", {}, {}}, // ... 67.1
        {"txtone=bogus", {}, {}}, // ... D777N
        {"rxtone=D754i", "D754I", "88.5"},
        {"rxtone=d712", "D712N", "88.5"},
        {"txtone=254.1", "D712N", "254.1"}, // not in the list, still a tone the grid stores as typed
        {"rxtone=off", "", "254.1"},
        {"txtone=NONE", "", ""},
        {"rxtone=100", "100.0", ""},
        {"rxtone=", "", ""},
        {"tx=none", "", "", -1},
        {"tx=441", "", "", 441},
        {"tx=Off", "", "", -1},
    };
    for (const auto& c : cases) {
        auto before = fs::last_write_time(file);
        CliRun r = Cmd({"set-channel", file, "1", c.word});
        kv::TALL all = Load(file);
        kv::TChannel ch;
        ASSERT_TRUE(kv::DecodeChannel(all, 1, ch));
        if (!c.rxTone) {
            EXPECT_NE(r.status, 0) << c.word;
            EXPECT_NE(r.err.find("is not a tone"), std::string::npos) << c.word << ": " << r.err;
            EXPECT_EQ(fs::last_write_time(file), before) << c.word;
            continue;
        }
        EXPECT_EQ(r.status, 0) << c.word << ": " << r.err;
        EXPECT_EQ(ch.RxTone, *c.rxTone) << c.word;
        EXPECT_EQ(ch.TxTone, *c.txTone) << c.word;
        EXPECT_EQ(ch.TxFreq, c.txMHz) << c.word;
    }
}

TEST_F(Cli, ClearChannelAndOutputFile) {
    std::string file = Path("radio.dat"), out = Path("out.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "16", "rx=470"}).status, 0);
    ASSERT_EQ(Cmd({"clear-channel", file, "16", "-o", out}).status, 0);
    EXPECT_TRUE(kv::ChannelFlag(Load(file), 16, kv::kInUseMap)); // in place untouched
    kv::TALL all = Load(out);
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kInUseMap));
    EXPECT_EQ(kvtest::Slice(all, 256, 16), std::vector<std::uint8_t>(16, 0xFF));
}

// Side-key functions are shown by name only when the model offers them; any other stored code is
// shown as a code, as the key window does not offer it either.
TEST_F(Cli, ShowNamesOnlyTheKeyFunctionsTheModelOffers) {
    struct Case {
        const char* label;
        int n;
        std::uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {"SK1 Short press", 26, 5, "Check Battery Level"},
        {"SK1 Long press", 27, 7, "1750Hz Calling"},
        {"SK2 Short press", 28, 6, "(code 6)"}, // "Call-1": not offered for the built-in models
        {"SK2 Long press", 29, 9, "(code 9)"},  // "Call-2"
    };
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    kv::TALL all = Load(file);
    for (const auto& c : cases)
        all.Image[kv::kSettingsOffset + c.n] = c.code;
    ASSERT_TRUE(kv::SaveDataFile(all, file));
    CliRun r = Cmd({"show", file});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& c : cases) {
        const std::size_t at = r.out.find(c.label);
        ASSERT_NE(at, std::string::npos) << c.label;
        // The label is padded to 30 columns; the text follows it to the end of the line.
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_EQ(line.substr(30), c.text) << line;
    }
}

// The shape scripts rely on: for each object of the document, its required keys and their types.
enum class J { Str, Num, Bool, Arr, Obj, StrOrNull, NumOrNull };

bool HasType(const QJsonValue& v, J type) {
    switch (type) {
    case J::Str:
        return v.isString();
    case J::Num:
        return v.isDouble();
    case J::Bool:
        return v.isBool();
    case J::Arr:
        return v.isArray();
    case J::Obj:
        return v.isObject();
    case J::StrOrNull:
        return v.isString() || v.isNull();
    case J::NumOrNull:
        return v.isDouble() || v.isNull();
    }
    return false;
}

using Schema = std::vector<std::pair<const char*, J>>;

void ExpectShape(const QJsonObject& o, const Schema& schema, const std::string& where) {
    for (const auto& [key, type] : schema) {
        EXPECT_TRUE(o.contains(key)) << where << " lacks " << key;
        EXPECT_TRUE(HasType(o[key], type)) << where << "." << key;
    }
}

const Schema kTop = {{"schema", J::Num},
                     {"model", J::Str},
                     {"modelIdent", J::Str},
                     {"band", J::Str},
                     {"bandLowerMHz", J::Num},
                     {"bandUpperMHz", J::Num},
                     {"alignmentIncluded", J::Bool},
                     {"factoryIncluded", J::Bool},
                     {"channels", J::Arr},
                     {"keys", J::Obj},
                     {"settings", J::Obj},
                     {"texts", J::Obj},
                     {"radio", J::Obj},
                     {"settingBytes", J::Str}};
const Schema kChannelInUse = {{"number", J::Num},       {"inUse", J::Bool},       {"rx", J::Str},
                              {"rxMHz", J::Num},        {"tx", J::Str},           {"txMHz", J::NumOrNull},
                              {"rxTone", J::StrOrNull}, {"txTone", J::StrOrNull}, {"power", J::Obj},
                              {"call1", J::Obj}};
const Schema kSetting = {
    {"label", J::Str}, {"window", J::Str}, {"value", J::Num}, {"text", J::Str}, {"shown", J::Bool}};
const Schema kText = {{"label", J::Str},
                      {"window", J::Str},
                      {"text", J::Str},
                      {"maxLength", J::Num},
                      {"characters", J::StrOrNull}};
const Schema kRadio = {{"serialNumber", J::Str},
                       {"salesArea", J::Str},
                       {"message", J::Arr},
                       {"writeTime", J::Str},
                       {"factoryTime", J::Str}};

TEST_F(Cli, DumpJsonFollowsItsSchema) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "--model", "KV-5208(VHF)", "-o", file}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "2", "rx=146.52", "rxtone=D754I"}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "3", "rx=146.00625", "tx=none"}).status, 0);
    {
        // Calls to memory 2 (in use) and memory 5 (length 0: a valid reference, but not in use).
        kv::TALL all = Load(file);
        all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(2)] = 3;
        all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(5)] = 0;
        kv::SetChannelField(all, 2, kv::kFieldCall1, "5");
        kv::SetChannelField(all, 2, kv::kFieldCall2, "2");
        ASSERT_TRUE(kv::SaveDataFile(all, file));
    }
    CliRun r = Cmd({"dump", "--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject top = doc.object();
    ExpectShape(top, kTop, "document");
    EXPECT_EQ(top["schema"].toInt(), 1);
    EXPECT_EQ(top["model"].toString(), "KV-5208(VHF)");
    ExpectShape(top["radio"].toObject(), kRadio, "radio");

    const QJsonArray channels = top["channels"].toArray();
    ASSERT_EQ(channels.size(), 16);
    for (const auto& ch : channels) {
        const QJsonObject c = ch.toObject();
        const std::string where = "channel " + std::to_string(c["number"].toInt());
        ExpectShape(c, c["inUse"].toBool() ? kChannelInUse : Schema{{"number", J::Num}, {"inUse", J::Bool}},
                    where);
    }
    const QJsonObject ch2 = channels[1].toObject(), ch3 = channels[2].toObject();
    EXPECT_EQ(ch2["rx"].toString(), "146.52000");
    EXPECT_EQ(ch2["rxMHz"].toDouble(), 146.52);
    EXPECT_EQ(ch2["rxTone"].toString(), "D754I");
    EXPECT_TRUE(ch2["txTone"].isNull());
    EXPECT_EQ(ch2["call1"].toObject(), (QJsonObject{{"value", 5}, {"text", "None"}}));
    EXPECT_EQ(ch2["call2"].toObject(), (QJsonObject{{"value", 2}, {"text", "2"}}));
    EXPECT_EQ(ch3["rxMHz"].toDouble(), 146.00625);
    EXPECT_EQ(ch3["tx"].toString(), "");
    EXPECT_TRUE(ch3["txMHz"].isNull());

    // Keys and settings: readable ids, each label naming one field.
    const QJsonObject keys = top["keys"].toObject(), settings = top["settings"].toObject();
    for (const char* id :
         {"longPressTime", "sk1Short", "sk1Long", "sk2Short", "sk2Long", "tkShort", "tkLong"})
        EXPECT_TRUE(keys.contains(id)) << id;
    const QJsonObject texts = top["texts"].toObject();
    std::set<QString> labels;
    for (const QJsonObject* group : {&keys, &settings, &texts})
        for (auto it = group->begin(); it != group->end(); ++it) {
            const QJsonObject setting = it.value().toObject();
            ExpectShape(setting, group == &texts ? kText : kSetting, it.key().toStdString());
            EXPECT_TRUE(QRegularExpression("^[a-z][A-Za-z0-9]*$").match(it.key()).hasMatch())
                << it.key().toStdString();
            EXPECT_TRUE(labels.insert(setting["label"].toString()).second)
                << "label shared: " << setting["label"].toString().toStdString();
        }
    EXPECT_EQ(settings["lightControl"]["label"].toString(), "Light Control[Sec]");
    EXPECT_TRUE(settings["lightControl"]["shown"].toBool());
    EXPECT_FALSE(settings["lightControlHidden"]["shown"].toBool());
    EXPECT_EQ(settings["squelchLevel"]["window"].toString(), "Optional Function");
    EXPECT_EQ(settings["squelchLevel"]["text"].toString(),
              QString::number(settings["squelchLevel"]["value"].toInt()));

    // Text settings: the DTMF codes, ID code and memories, and the radio information texts.
    for (const char* id : {"dtmfBeginOfTx", "dtmfEndOfTx", "dtmfRemoteStun", "dtmfRemoteKill", "dtmfIdCode",
                           "dtmfMemory1", "dtmfMemory16", "serialNumber", "salesArea", "embeddedMessage"})
        EXPECT_TRUE(texts.contains(id)) << id;
    EXPECT_EQ(texts["dtmfMemory2"]["text"].toString(), "***"); // length 3, digits erased
    EXPECT_EQ(texts["dtmfMemory5"]["text"].toString(), "");
    EXPECT_EQ(texts["dtmfMemory5"]["label"].toString(), "Autodial Memory 5");
    EXPECT_EQ(texts["dtmfIdCode"]["characters"].toString(), "0123456789");
    EXPECT_EQ(texts["dtmfBeginOfTx"]["window"].toString(), "DTMF Function");
    EXPECT_EQ(texts["embeddedMessage"]["maxLength"].toInt(), 64);
    EXPECT_TRUE(texts["serialNumber"]["characters"].isNull());
}

// set takes the values the windows offer and nothing else; get prints what the windows show.
TEST_F(Cli, SetAndGetSettingsByTheirIds) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    struct Case {
        const char* word;
        const char* text; // what get prints afterwards; nullptr: refused
        const char* err = "";
    };
    const Case cases[] = {
        {"squelchLevel=7", "7"},
        {"squelchLevel=10", nullptr, "0, 1, 2"},
        {"txTimeout=45", "45"},
        {"txTimeout=20", nullptr, "Off, 15, 30"},
        {"voice=chinese", "Chinese"},
        {"voice=French", nullptr, "Off, English, Chinese"},
        {"beepTone=off", "Off"},
        {"rogerBeep=ON", "On"},
        {"rogerBeep=maybe", nullptr, "On, Off"},
        {"batterySave=1:4", "1:4"},
        {"lightControl=15", "15"},
        {"dtmfStarHashTone=500", "500"},
        {"sk1Short=scan", "Scan"},
        {"sk1Long=Scan", "Scan"},
        {"sk1Short=Call-1", nullptr, "Check Battery Level"}, // not offered for the built-in models
        {"longPressTime=2.5", "2.5"},
        {"longPressTime=6.0", nullptr, "5.0"},
        {"lightControlHidden=On", nullptr, "no window offers it"},
        {"menuEnable=on", nullptr, "no window offers it"},
        {"colour=red", nullptr, "unknown setting"},
        {"squelchLevel", nullptr, "expected id=value"},
    };
    for (const auto& c : cases)
        SetThenGet(file, c.word, c.text, c.err);
    // The bits of a value: scan 2 is stored on the short press, 3 on the long press; voice Chinese is
    // bits 0x02 and 0x04 of setting byte 7 and nothing else of it.
    kv::TALL all = Load(file);
    EXPECT_EQ(kv::SettingGet(all, 26, 0xFF), 2);
    EXPECT_EQ(kv::SettingGet(all, 27, 0xFF), 3);
    EXPECT_EQ(kv::SettingGet(all, 7, 0x06), 3);
    EXPECT_EQ(kv::SettingGet(all, 7, 0x01), 0); // beep tone off

    // Several at once, into another file; one refused value saves nothing.
    std::string out = Path("out.dat");
    ASSERT_EQ(Cmd({"set", file, "squelchLevel=2", "vox=on", "-o", out}).status, 0);
    EXPECT_EQ(Cmd({"get", file, "squelchLevel"}).out, "7\n");
    EXPECT_EQ(Cmd({"get", out, "squelchLevel", "vox"}).out, "2\nOn\n");
    EXPECT_NE(Cmd({"set", out, "squelchLevel=3", "vox=perhaps"}).status, 0);
    EXPECT_EQ(Cmd({"get", out, "squelchLevel"}).out, "2\n");
    EXPECT_NE(Cmd({"get", out, "nothing"}).status, 0);
}

// Every setting a window shows takes back the text dump gives for it, and changes no bit.
TEST_F(Cli, EverySettingTakesBackItsOwnText) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    CliRun r = Cmd({"dump", "--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    std::vector<std::string> words = {"set", file};
    for (const char* group : {"keys", "settings", "texts"}) {
        const QJsonObject o = top[group].toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().toObject()["shown"].toBool() || std::string(group) == "texts")
                words.push_back(it.key().toStdString() + "=" +
                                it.value().toObject()["text"].toString().toStdString());
    }
    ASSERT_GT(words.size(), 60u);
    // Saving stamps the time into the image; everything else stays as it was.
    auto withoutStamp = [&] {
        auto image = Load(file).Image;
        std::fill_n(image.begin() + kv::kDateStampOffset, kv::kDateStampLength, 0);
        return image;
    };
    const auto before = withoutStamp();
    r = Cmd(words);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withoutStamp(), before);
}

// The text settings take what their windows take: the DTMF code edits and memory cells up to 16 of
// 0-9, A-D, # and * (typed lower case is upper-cased, blanks around are trimmed), the ID code up to 6
// digits, the radio information texts up to 16 (message 64) characters of one byte each.
TEST_F(Cli, SetAndGetTextSettings) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    {
        // A file with the factory records, which keeps the radio information texts.
        kv::TALL all = Load(file);
        all.FactoryIncluded = 1;
        ASSERT_TRUE(kv::SaveDataFile(all, file));
    }
    const std::string message20 = "Hello radio 12345678";
    struct Case {
        std::string word;
        const char* text; // what get prints afterwards; nullptr: refused
        const char* err = "";
    };
    const Case cases[] = {
        {"dtmfBeginOfTx=123", "123"},
        {"dtmfBeginOfTx=12ab", "12AB"},
        {"dtmfEndOfTx= 1#* ", "1#*"},
        {"dtmfRemoteStun=0123456789ABCD#*", "0123456789ABCD#*"},
        {"dtmfRemoteStun=0123456789ABCD#*1", nullptr, "up to 16 of 0-9, A-D, # and *"},
        {"dtmfRemoteKill=12E", nullptr, "up to 16 of 0-9, A-D, # and *"},
        {"dtmfRemoteKill=1-2", nullptr, "0-9, A-D"},
        {"dtmfBeginOfTx=", ""},
        {"dtmfIdCode=123456", "123456"},
        {"dtmfIdCode=1", "100"},
        {"dtmfIdCode=1234567", nullptr, "up to 6 decimal digits"},
        {"dtmfIdCode=1A", nullptr, "up to 6 decimal digits"},
        {"dtmfIdCode=5", nullptr, "first digit must be 0 or 1"}, // an opened file would clear it
        {"dtmfMemory16=#*0d", "#*0D"},
        {"dtmfMemory3=ABCDE", nullptr, "0-9, A-D, # and *"},
        {"dtmfMemory17=1", nullptr, "unknown setting"},
        {"serialNumber=SN-0042", "SN-0042"},
        {"serialNumber=0123456789abcdefg", nullptr, "up to 16 characters"},
        {"salesArea=EU", "EU"},
        {"salesArea=Z\xC3\xBCrich", "Z\xC3\xBCrich"}, // one byte in the radio (Latin-1)
        {"salesArea=\xE6\x9D\xB1\xE4\xBA\xAC", nullptr, "one byte each"},
        {"salesArea=a\tb", nullptr, "one byte each"},
        {"embeddedMessage=" + message20, message20.c_str()},
        {"embeddedMessage=" + std::string(65, 'x'), nullptr, "up to 64 characters"},
    };
    for (const auto& c : cases)
        SetThenGet(file, c.word, c.text, c.err);
    // The bytes: the cleared BOT code keeps its digits behind its absent flag; the ID code is padded;
    // the message fills its records in order; a Latin-1 character is one byte.
    kv::TALL all = Load(file);
    EXPECT_EQ(kv::SettingGet(all, 55, 0x01), 1);
    EXPECT_EQ(kvtest::Slice(all, kv::kSettingsOffset + 80, 3), kvtest::Hex("12 AB FF"));
    EXPECT_EQ(kvtest::Slice(all, kv::kSettingsOffset + 59, 5), kvtest::Hex("10 0F FF FF FF"));
    EXPECT_EQ(kvtest::Slice(all, kv::kSalesAreaOffset, 7), kvtest::Hex("5A FC 72 69 63 68 FF"));
    EXPECT_EQ(kvtest::Slice(all, kv::kMessageOffset + 16, 5), kvtest::Hex("35 36 37 38 FF"));
    EXPECT_EQ(kvtest::Slice(all, kv::kMessageOffset + 32, 32), std::vector<std::uint8_t>(32, 0xFF));
}

// The radio information texts are kept by a data file only with its factory records: a file without
// them refuses a new text (and stays as it is), and takes the text it already shows.
TEST_F(Cli, RadioTextsNeedAFileWithFactoryRecords) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    CliRun r = Cmd({"set", file, "dtmfIdCode=142", "serialNumber=A1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no factory records"), std::string::npos) << r.err;
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(Cmd({"set", file, "serialNumber="}).status, 0);
    EXPECT_EQ(kvtest::Slice(Load(file), kv::kSerialOffset, 16), std::vector<std::uint8_t>(16, 0xFF));
}

// A memory emptied takes the channels' calls to it along, as the channel grid drops them when the
// DTMF window empties a memory; calls to other memories stay.
TEST_F(Cli, EmptiedMemoryClearsTheCallsToIt) {
    std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    ASSERT_EQ(Cmd({"set", file, "dtmfMemory2=123", "dtmfMemory7=#7"}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "1", "rx=440", "call1=2", "call2=7"}).status, 0);
    ASSERT_EQ(Cmd({"set-channel", file, "4", "rx=441", "call2=2"}).status, 0);
    CliRun r = Cmd({"set", file, "dtmfMemory2="});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("2 channel call(s)"), std::string::npos) << r.err;
    kv::TALL all = Load(file);
    kv::TChannel c1, c4;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, c1));
    ASSERT_TRUE(kv::DecodeChannel(all, 4, c4));
    EXPECT_EQ(c1.Call1, 0);
    EXPECT_EQ(c1.Call2, 7);
    EXPECT_EQ(c4.Call2, 0);
    EXPECT_EQ(all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(2)], 0);
}

TEST_F(Cli, BrokenFilesGiveTheProgramsMessages) {
    std::string empty = Path("empty.dat"), foreign = Path("foreign.dat"), cut = Path("cut.dat");
    std::ofstream(empty).close();
    std::ofstream(foreign) << "XX1234Y" << std::string(600, '\xFF');
    std::ofstream(cut) << "KV5208B" << std::string(100, '\xFF');
    const std::pair<std::string, const char*> cases[] = {
        {empty, "Model Type Wrong."},
        {foreign, "Model Type Wrong."},
        {cut, "The File is Error!"},
        {Path("missing.dat"), "No such file"},
    };
    for (const auto& [file, message] : cases) {
        for (auto words : {std::vector<std::string>{"show", file},
                           std::vector<std::string>{"set-channel", file, "1", "rx=440"}}) {
            CliRun r = Cmd(words);
            EXPECT_NE(r.status, 0) << file;
            EXPECT_NE(r.err.find(message), std::string::npos) << file << ": " << r.err;
        }
    }
    EXPECT_EQ(fs::file_size(cut), 107u); // a refused file is never rewritten
}

TEST_F(Cli, UnknownCommandsAndUsage) {
    EXPECT_EQ(Cmd({"frobnicate"}).status, 2);
    CliRun r = Cmd({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("set-channel"), std::string::npos);
    // A command's own help: its usage on standard output, nothing done.
    CliRun own = Cmd({"new", "--help", "-o", Path("h.dat")});
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.out.rfind("usage: kv5208-cli new", 0), 0u) << own.out;
    EXPECT_FALSE(fs::exists(Path("h.dat")));
    EXPECT_NE(Cmd({"show"}).status, 0);
    EXPECT_NE(Cmd({"dump", Path("x.dat")}).status, 0);
}

// Words the parser must refuse: each ends with status 2, names the fault and the command's usage on
// stderr, and writes no file. Words it must take in other spellings run the command.
TEST_F(Cli, UsageErrorsNameTheFaultAndTheUsage) {
    const std::string file = Path("radio.dat"), out = Path("out.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    struct Case {
        std::vector<std::string> words;
        const char* fault; // part of the message
        const char* usage; // start of the usage line shown
    };
    const Case cases[] = {
        {{"show", file, "--bogus"}, "unknown option --bogus", "usage: kv5208-cli show FILE.dat"},
        {{"get", file, "-x", "squelchLevel"}, "unknown option -x", "usage: kv5208-cli get"},
        {{"new", "-o"}, "needs a value", "usage: kv5208-cli new"},
        {{"set-channel", file, "1", "rx=440", "-o"}, "needs a value", "usage: kv5208-cli set-channel"},
        {{"show", file, "extra"}, "unexpected argument \"extra\"", "usage: kv5208-cli show"},
        {{"clear-channel", file, "1", "2", "-o", out},
         "unexpected argument \"2\"",
         "usage: kv5208-cli clear-channel"},
        {{"ports", "all"}, "unexpected argument", "usage: kv5208-cli ports"},
        {{"set", file}, "id=value is required", "usage: kv5208-cli set FILE.dat"},
        {{"set-channel", file, "1"}, "field=value is required", "usage: kv5208-cli set-channel"},
        {{"import", file}, "channels.csv is required", "usage: kv5208-cli import"},
        {{"dump", file}, "--json is required", "usage: kv5208-cli dump"},
        {{"read", "-o", out}, "--port is required", "usage: kv5208-cli read"},
        {{"write", file}, "--port is required", "usage: kv5208-cli write"},
        {{"print", file}, "--output is required", "usage: kv5208-cli print"},
        {{"new", "-o", out, "--output", Path("other.dat")}, "given more than once", "usage: kv5208-cli new"},
        {{"write", "--port", "ttyUSB0", file, "--verify=no"},
         "--verify takes no value",
         "usage: kv5208-cli write"},
        {{"frobnicate"}, "unknown command \"frobnicate\"", "Usage: kv5208-cli new"},
        {{}, "", "Usage: kv5208-cli new"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& w : c.words)
            line += w + " ";
        CliRun r = Cmd(c.words);
        EXPECT_EQ(r.status, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.usage), std::string::npos) << line << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << line << "\n" << r.out;
        EXPECT_FALSE(fs::exists(out)) << line;
    }
    // Other spellings the parser takes: "--output=FILE", options among the arguments, "--" before an
    // argument; a negative channel number is an argument (refused as a channel, status 1).
    EXPECT_EQ(Cmd({"set-channel", file, "--output=" + out, "1", "rx=440"}).status, 0);
    EXPECT_TRUE(kv::ChannelFlag(Load(out), 1, kv::kInUseMap));
    EXPECT_EQ(Cmd({"get", out, "--", "squelchLevel"}).status, 0);
    CliRun negative = Cmd({"clear-channel", file, "-1"});
    EXPECT_EQ(negative.status, 1) << negative.err;
    EXPECT_NE(negative.err.find("1 to 16"), std::string::npos) << negative.err;
}

// A command's help lists every option it takes, so that completion and man pages can rely on it.
TEST_F(Cli, CommandHelpListsItsOptions) {
    struct Case {
        const char* command;
        std::vector<const char*> options;
    };
    const Case cases[] = {
        {"new", {"--model NAME", "--band BAND", "-o, --output FILE"}},
        {"read", {"-p, --port PORT", "-o, --output FILE", "--alignment", "--no-backup", "--trace FILE"}},
        {"write", {"-p, --port PORT", "--verify", "--factory", "--alignment", "--trace FILE"}},
        {"import", {"-o, --output FILE", "--replace", "--renumber", "--skip-bad"}},
        {"print", {"-o, --output FILE", "--language NAME"}},
    };
    for (const auto& c : cases) {
        CliRun r = Cmd({c.command, "--help"});
        EXPECT_EQ(r.status, 0) << c.command;
        for (const char* option : c.options)
            EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos)
                << c.command << ": " << option;
    }
}

TEST_F(Cli, ExitStatusTellsTheKindOfFailure) {
    const std::string file = Path("radio.dat");
    ASSERT_EQ(Cmd({"new", "-o", file}).status, 0);
    std::ofstream(Path("cut.dat")) << "KV5208B" << std::string(100, '\xFF');
    fs::create_directories(Path("folder.dat"));
    struct Case {
        std::vector<std::string> words;
        int status;
    };
    const Case cases[] = {
        {{"read", "--port", "ttyUSB0"}, 2},                        // -o missing
        {{"read", "--port", "ttyUSB0", "-o", file, "--bogus"}, 2}, // unknown option
        {{"show"}, 2},
        {{"set-channel", file, "1", "rx=440", "-o"}, 2}, // option without its value
        {{"show", Path("missing.dat")}, 7},
        {{"show", Path("cut.dat")}, 7},
        {{"write", "--port", "ttyUSB0", Path("missing.dat")}, 7},
        // The output file is checked before the port is touched: no port is needed to find it out.
        {{"read", "--port", Path("nothing0"), "-o", Path("no-such-dir/read.dat")}, 7},
        {{"read", "--port", Path("nothing0"), "-o", Path("folder.dat")}, 7},
        {{"read", "--port", Path("nothing0"), "-o", Path("read.dat")}, 3},
        {{"read", "--port", "noNumber", "-o", Path("read.dat")}, 3},
        {{"set-channel", file, "99", "rx=440"}, 1},
    };
    for (const auto& c : cases) {
        CliRun r = Cmd(c.words);
        std::string line;
        for (const auto& w : c.words)
            line += w + " ";
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << line;
    }
    EXPECT_FALSE(fs::exists(Path("read.dat")));
    // The help lists them.
    CliRun help = Cmd({"--help"});
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    EXPECT_NE(help.out.find("7  a data file cannot be read or written"), std::string::npos) << help.out;
}

} // namespace
