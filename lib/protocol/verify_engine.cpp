/*
 * Checks a writing against a read-back of the radio and runs the write-then-verify session. Every
 * event goes to the WriteEngine until it reports a successful ending, then to a ReadEngine that
 * works on a copy of the state record. Pass filters each batch of actions: it answers the
 * read-back's password question itself, starts the read-back when the writing succeeds, and turns
 * the read-back's ending into the session's one Finished action. Once done_ is set, every later
 * event returns no actions. CompareWritten and DescribeDifferences turn the byte comparison into
 * named areas and then into text.
 */
#include "protocol/verify_engine.h"

#include "config/language.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kChannelsStart = 16;
constexpr int kChannelsEnd = 272; // one past the last channel record
constexpr int kSettingsEnd = kSettingsOffset + kSettingsSize;
constexpr int kRecordsEnd = kFactoryStart + kRecordCount * kBlockSize;

// The ranges are tried in order and the first match wins; an offset in none of them falls back to
// its main-region block number. Offset 16 is the first byte of channel 1, since (16 - 16) /
// kBlockSize + 1 = 1.
VerifyDifference AreaOf(int offset) {
    using Area = VerifyDifference::Area;
    if (offset >= kChannelsStart && offset < kChannelsEnd)
        return {Area::Channel, (offset - kChannelsStart) / kBlockSize + 1};
    if (offset >= kSettingsOffset && offset < kSettingsEnd) return {Area::Setting, offset - kSettingsOffset};
    if (offset >= kAlignStart && offset <= kAlignEnd)
        return {Area::Alignment, (offset - kAlignStart) / kBlockSize};
    if (offset >= kFactoryStart && offset < kRecordsEnd)
        return {Area::Record, (offset - kFactoryStart) / kBlockSize};
    return {Area::Block, offset / kBlockSize};
}

} // namespace

std::vector<VerifyDifference> CompareWritten(const std::vector<WrittenBlock>& written,
                                             const RadioImage& readBack) {
    std::vector<VerifyDifference> out;
    for (const WrittenBlock& block : written) {
        // Each byte of each written block is checked at its own image offset, so the differences
        // keep the order of the written blocks.
        for (std::size_t i = 0; i < block.data.size(); ++i) {
            const std::size_t at = static_cast<std::size_t>(block.offset) + i;
            // A written byte past the end of the read-back image is skipped and not reported as a
            // difference.
            if (at >= readBack.size() || block.data[i] == readBack[at]) continue;
            const VerifyDifference d = AreaOf(static_cast<int>(at));
            // Several differing bytes in one area and number give a single entry, the one made by
            // their first byte.
            if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
        }
    }
    return out;
}

// Entries are joined with ", ". Each is the language's word for the area, a space and the number.
// An empty list gives an empty text.
std::string DescribeDifferences(const std::vector<VerifyDifference>& differences, const TLanguage& texts) {
    std::string text;
    for (const VerifyDifference& d : differences) {
        if (!text.empty()) text += ", ";
        switch (d.area) {
        case VerifyDifference::Area::Channel:
            text += texts.Channel;
            break;
        case VerifyDifference::Area::Block:
            text += texts.VerifyBlock;
            break;
        case VerifyDifference::Area::Setting:
            text += texts.VerifySetting;
            break;
        case VerifyDifference::Area::Record:
            text += texts.VerifyRecord;
            break;
        case VerifyDifference::Area::Alignment:
            text += texts.VerifyAlign;
            break;
        }
        text += " " + std::to_string(d.number);
    }
    return text;
}

// hooks_ is declared before write_, so it is copied from hooks before hooks is moved into the
// writer. The read-back later needs that copy.
VerifiedWriteEngine::VerifiedWriteEngine(TALL& all, WriteOptions options, ExchangeHooks hooks)
    : all_(all), hooks_(hooks), write_(all, std::move(options), std::move(hooks)) {}

VerifiedWriteEngine::~VerifiedWriteEngine() = default;

// Clearing read_ routes events to the writer again, so a new start always begins with a fresh
// writing.
Actions VerifiedWriteEngine::start() {
    done_ = false;
    read_.reset();
    readAll_.reset();
    differences_.clear();
    return Pass(write_.start());
}

// While the read-back exists it gets every event; before that, the writer gets them.
Actions VerifiedWriteEngine::onBytes(std::span<const std::uint8_t> bytes) {
    if (done_) return {};
    return Pass(read_ ? read_->onBytes(bytes) : write_.onBytes(bytes));
}

Actions VerifiedWriteEngine::onTimer(int timer) {
    if (done_) return {};
    return Pass(read_ ? read_->onTimer(timer) : write_.onTimer(timer));
}

Actions VerifiedWriteEngine::onLineError() {
    if (done_) return {};
    return Pass(read_ ? read_->onLineError() : write_.onLineError());
}

Actions VerifiedWriteEngine::cancel() {
    if (done_) return {};
    return Pass(read_ ? read_->cancel() : write_.cancel());
}

Actions VerifiedWriteEngine::onPassword(std::optional<std::string> typed) {
    if (done_) return {};
    return Pass(read_ ? read_->onPassword(std::move(typed)) : write_.onPassword(std::move(typed)));
}

Actions VerifiedWriteEngine::Pass(Actions actions) {
    Actions out;
    // The loop goes by index because actions that the read-back produces are appended to this same
    // vector, and they must pass through the same filter.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action a = std::move(actions[i]);
        if (a.kind == ActionKind::AskPassword && read_) {
            // The password was just accepted by the writing; no dialog for a verify.
            Actions more = read_->onPassword(std::nullopt);
            // The read-back's answer to the dismissed dialog is queued for filtering like any
            // other action.
            for (Action& m : more)
                actions.push_back(std::move(m));
            continue;
        }
        if (a.kind != ActionKind::Finished) {
            out.push_back(std::move(a));
            continue;
        }
        // A Finished seen before any read-back exists is the writing's own ending. Only a failure
        // is passed on as it is.
        if (!read_) {
            if (a.outcome != Outcome::Success) {
                done_ = true;
                out.push_back(std::move(a));
                continue;
            }
            // The writing is in the radio: read it back into a copy, so that the image stays as the
            // writing left it whatever the radio answers.
            readAll_ = std::make_unique<TALL>(all_);
            // The read-back gets its own copy of the hooks, made in the constructor.
            read_ = std::make_unique<ReadEngine>(*readAll_, hooks_);
            // The radio's password is asked only with a universal password, which always opens it.
            read_->setPassword(all_.UniversalPassword.empty() ? write_.password() : all_.UniversalPassword);
            // The read-back's first actions are appended so that they are filtered too. A Finished
            // among them counts as the read-back's ending.
            Actions more = read_->start();
            for (Action& m : more)
                actions.push_back(std::move(m));
            continue;
        }
        // From here on, every Finished is the read-back's ending, and the session ends with it.
        done_ = true;
        if (a.outcome != Outcome::Success) {
            // The read-back failed: the writing cannot be trusted.
            out.push_back(act::Finished(a.outcome, a.messageKey, a.outcome == Outcome::Cancelled));
            continue;
        }
        // Only the blocks the writing sent are compared; the rest of the read-back is ignored.
        differences_ = CompareWritten(write_.written(), read_->readBuffer());
        out.push_back(differences_.empty() ? act::Finished(Outcome::Success, "VerifyOk", false)
                                           : act::Finished(Outcome::Failed, "VerifyError", false));
    }
    return out;
}

} // namespace kv::protocol
