/*
 * Wraps one SANE handle: it describes, reads and sets the device's options and carries a frame
 * from its start to its last byte. Value and SetValue look the option up by name on each call, so
 * they work with the descriptor as it is at that moment. A frame goes through Start and ReadFrame,
 * and needs Cancel if it did not reach its end; m_frameRunning stays set until then. Start also
 * notes in m_reader the task the backend added, and ReadFrame and Cancel wait for it before the
 * calls that may stop it.
 */
#include "SaneDevice.h"

#include "SaneMessageCatalog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr size_t kReadChunk = 256 * 1024;
// A backend may end the process or thread that produces a frame at once when
// the frame's last byte is read, or when the frame is cancelled. Without a
// known reader process to wait for, it is given this moment to finish first.
constexpr std::chrono::milliseconds kReaderSettleTime{50};
constexpr std::chrono::milliseconds kReaderEndLimit{2000};
// A frame that failed at once may have been written whole into the backend's
// pipe already; its reader then ends by itself, and is awaited before the
// cancel, which stops it asynchronously (stopped while it frees its buffer,
// it would keep the allocator locked and hang the process). A reader that
// still has to write is not waited for longer than this.
constexpr std::chrono::milliseconds kReaderCancelWait{250};

void LetReaderSettle() { std::this_thread::sleep_for(kReaderSettleTime); }

// Option texts in Chinese, as SANE's translations give them.
QString Translated(const char* text) {
    if (text == nullptr || *text == '\0') return {};
    return SaneMessageCatalog::Chinese().Translate(text);
}

bool IsSingleValue(const SANE_Option_Descriptor& descriptor) {
    switch (descriptor.type) {
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        // A word option with a larger size is an array, such as a gamma table of 256 words in 1024
        // bytes, and is refused.
        return descriptor.size == SANE_Int(sizeof(SANE_Word));
    case SANE_TYPE_STRING:
        return true;
    default:
        return false;
    }
}

bool IsShown(const SANE_Option_Descriptor& descriptor) {
    // An option without soft detect cannot be read back by software, so there would be no value to
    // show.
    return descriptor.name != nullptr && SANE_OPTION_IS_ACTIVE(descriptor.cap) &&
           SANE_OPTION_IS_SETTABLE(descriptor.cap) && (descriptor.cap & SANE_CAP_SOFT_DETECT) &&
           IsSingleValue(descriptor);
}

double FromWord(const SANE_Option_Descriptor& descriptor, SANE_Word word) {
    return descriptor.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SANE_Word ToWord(const SANE_Option_Descriptor& descriptor, double value) {
    // Fixed values have 16 fractional bits, so 1.5 becomes 98304; integers are rounded, so 299.6
    // becomes 300.
    return descriptor.type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
}

QString UnitText(SANE_Unit unit) {
    switch (unit) {
    case SANE_UNIT_PIXEL: return "px";
    case SANE_UNIT_BIT: return "bit";
    case SANE_UNIT_MM: return "mm";
    case SANE_UNIT_DPI: return "dpi";
    case SANE_UNIT_PERCENT: return "%";
    case SANE_UNIT_MICROSECOND: return "µs";
    default: return {};
    }
}

// A number brought to what the option allows.
double Constrained(const SANE_Option_Descriptor& descriptor, double value) {
    if (descriptor.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& range = *descriptor.constraint.range;
        const double minimum = FromWord(descriptor, range.min), maximum = FromWord(descriptor, range.max);
        const double step = FromWord(descriptor, range.quant);
        value = std::clamp(value, minimum, maximum);
        // Steps count from the minimum: with 50 to 1200 in steps of 100, 305 lies 2.55 steps up
        // and becomes 350. 1200 itself rounds to 1250, which the limit brings back to 1200.
        if (step > 0) value = std::min(maximum, minimum + std::round((value - minimum) / step) * step);
    } else if (descriptor.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = descriptor.constraint.word_list;
        double nearest = value, distance = INFINITY;
        // The first element is the count, so the values start at index 1. From 75, 150 and 300, a
        // wish for 200 takes 150; on a tie the earlier entry stays, and an empty list leaves the
        // value alone.
        for (SANE_Int i = 1; i <= list[0]; ++i) {
            const double candidate = FromWord(descriptor, list[i]);
            if (std::fabs(candidate - value) < distance) distance = std::fabs(candidate - value), nearest = candidate;
        }
        value = nearest;
    }
    return value;
}

void DescribeConstraint(const SANE_Option_Descriptor& descriptor, ScanOption& option) {
    if (descriptor.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& range = *descriptor.constraint.range;
        option.hasRange = true;
        option.minimum = FromWord(descriptor, range.min);
        option.maximum = FromWord(descriptor, range.max);
        option.step = FromWord(descriptor, range.quant);
    } else if (descriptor.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = descriptor.constraint.word_list;
        for (SANE_Int i = 1; i <= list[0]; ++i) {
            const double number = FromWord(descriptor, list[i]);
            // The choices get the same types that Read gives the current value, so that the two
            // can be compared for equality.
            option.choices.append(descriptor.type == SANE_TYPE_FIXED ? QVariant(number) : QVariant(int(number)));
        }
    } else if (descriptor.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        // Unlike the word list with its leading count, the string list ends with a null pointer.
        for (const SANE_String_Const* entry = descriptor.constraint.string_list; *entry != nullptr; ++entry)
            option.choices.append(QString::fromUtf8(*entry));
    }
}

ScanOption::Kind KindOf(SANE_Value_Type type) {
    switch (type) {
    case SANE_TYPE_BOOL: return ScanOption::Kind::Toggle;
    case SANE_TYPE_INT: return ScanOption::Kind::Integer;
    case SANE_TYPE_FIXED: return ScanOption::Kind::Decimal;
    default: return ScanOption::Kind::Text;
    }
}

}  // namespace

bool CSaneDevice::Open(const SaneDeviceEntry& entry) {
    // Whatever was open is closed first, so after a failed open there is neither a handle nor an
    // entry.
    Close();
    if (sane_open(entry.name.constData(), &m_handle) != SANE_STATUS_GOOD) {
        m_handle = nullptr;
        return false;
    }
    m_entry = entry;
    return true;
}

void CSaneDevice::Close() {
    // An unfinished frame is cancelled through Cancel, which waits for the reader, before
    // sane_close can stop it.
    if (m_frameRunning) Cancel();
    if (m_handle != nullptr) sane_close(m_handle);
    m_handle = nullptr;
    m_entry = {};
}

std::optional<CSaneDevice::Found> CSaneDevice::Find(const QByteArray& name) const {
    if (m_handle == nullptr) return std::nullopt;
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so a count of 5 means the indices 1
    // to 4.
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
    for (SANE_Int index = 1; index < count; ++index) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(m_handle, index);
        if (descriptor != nullptr && descriptor->name != nullptr && name == descriptor->name)
            return Found{index, descriptor};
    }
    return std::nullopt;
}

std::optional<QVariant> CSaneDevice::Read(const Found& option) const {
    const SANE_Option_Descriptor& descriptor = *option.descriptor;
    if (!SANE_OPTION_IS_ACTIVE(descriptor.cap) || !IsSingleValue(descriptor)) return std::nullopt;
    // The buffer holds at least one word, and its extra zero byte ends a string that fills the
    // whole declared size.
    std::vector<char> buffer(size_t(std::max<SANE_Int>(descriptor.size, sizeof(SANE_Word))) + 1, '\0');
    if (sane_control_option(m_handle, option.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    if (descriptor.type == SANE_TYPE_STRING) return QVariant(QString::fromUtf8(buffer.data()));
    SANE_Word word = 0;
    std::memcpy(&word, buffer.data(), sizeof word);
    if (descriptor.type == SANE_TYPE_BOOL) return QVariant(word == SANE_TRUE);
    if (descriptor.type == SANE_TYPE_INT) return QVariant(int(word));
    return QVariant(SANE_UNFIX(word));
}

std::vector<ScanOption> CSaneDevice::Options() const {
    std::vector<ScanOption> options;
    SANE_Int count = 0;
    if (m_handle == nullptr ||
        sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return options;
    QString group;
    for (SANE_Int index = 1; index < count; ++index) {
        const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(m_handle, index);
        if (descriptor == nullptr) continue;
        if (descriptor->type == SANE_TYPE_GROUP) {
            // A group entry precedes its members, so its title applies to the options that follow
            // until the next group; options before the first group have an empty one.
            group = Translated(descriptor->title);
            continue;
        }
        if (!IsShown(*descriptor)) continue;
        const std::optional<QVariant> value = Read({index, descriptor});
        if (!value) continue;
        ScanOption option;
        option.name = descriptor->name;
        option.title = Translated(descriptor->title);
        if (option.title.isEmpty()) option.title = QString::fromUtf8(descriptor->name);
        option.description = Translated(descriptor->desc);
        option.group = group;
        option.unit = UnitText(descriptor->unit);
        option.kind = KindOf(descriptor->type);
        option.value = *value;
        DescribeConstraint(*descriptor, option);
        options.push_back(std::move(option));
    }
    return options;
}

std::optional<QVariant> CSaneDevice::Value(const QByteArray& name) const {
    const std::optional<Found> option = Find(name);
    return option ? Read(*option) : std::nullopt;
}

SANE_Status CSaneDevice::SetValue(const QByteArray& name, const QVariant& value) {
    const std::optional<Found> option = Find(name);
    // A closed device ends here too, because Find returns nothing without a handle.
    if (!option) return SANE_STATUS_UNSUPPORTED;
    const SANE_Option_Descriptor& descriptor = *option->descriptor;
    if (!SANE_OPTION_IS_ACTIVE(descriptor.cap) || !SANE_OPTION_IS_SETTABLE(descriptor.cap) || !IsSingleValue(descriptor))
        return SANE_STATUS_INVAL;
    SANE_Int info = 0;
    if (descriptor.type == SANE_TYPE_STRING) {
        std::vector<char> text(size_t(std::max<SANE_Int>(descriptor.size, 1)), '\0');
        const QByteArray bytes = value.toString().toUtf8();
        // A longer text is cut to leave room for the final zero: with a size of 8, at most 7 bytes
        // are copied.
        std::memcpy(text.data(), bytes.constData(), std::min(text.size() - 1, size_t(bytes.size())));
        return sane_control_option(m_handle, option->index, SANE_ACTION_SET_VALUE, text.data(), &info);
    }
    SANE_Word word = descriptor.type == SANE_TYPE_BOOL ? (value.toBool() ? SANE_TRUE : SANE_FALSE)
                                                        : ToWord(descriptor, Constrained(descriptor, value.toDouble()));
    return sane_control_option(m_handle, option->index, SANE_ACTION_SET_VALUE, &word, &info);
}

SANE_Status CSaneDevice::Start() {
    if (m_handle == nullptr) return SANE_STATUS_INVAL;
    // The snapshot must be taken on the thread that calls sane_start and right before it, since
    // children are listed per thread and another new thread in between would make the reader
    // ambiguous.
    const FrameReader::Tasks before = FrameReader::Current();
    const SANE_Status status = sane_start(m_handle);
    m_frameRunning = status == SANE_STATUS_GOOD;
    if (m_frameRunning)
        m_reader.NoteStart(before);
    else
        m_reader.Forget();
    return status;
}

SANE_Status CSaneDevice::ReadFrame(ScanFrame& frame, const std::atomic<bool>& stop) {
    frame.bytes.clear();
    SANE_Status status = sane_get_parameters(m_handle, &frame.parameters);
    if (status != SANE_STATUS_GOOD) return status;
    const SANE_Parameters& parameters = frame.parameters;
    // SANE reports -1 lines when the height is not known ahead; the expected size is then 0, which
    // turns off the special handling of the last byte.
    const size_t expected = size_t(std::max(parameters.lines, 0)) * size_t(std::max(parameters.bytes_per_line, 0));
    // Room beyond the frame for the read that only reports its end, which
    // would otherwise grow the buffer and copy the whole frame.
    frame.bytes.reserve(expected + kReadChunk);
    size_t used = 0;
    while (status == SANE_STATUS_GOOD) {
        // The frame still counts as running after a stop, so the caller has to follow with Cancel,
        // and the buffer is not trimmed to what was read.
        if (stop) return SANE_STATUS_CANCELLED;
        const size_t room = std::max(kReadChunk, frame.bytes.capacity() - used);
        frame.bytes.resize(used + room);
        size_t wanted = std::min<size_t>(room, 1 << 30);
        // Reads stop one byte short of the expected end. For a frame of 1000 bytes the first read
        // asks for 999; if it gets 400, the next asks for 599, and the last byte is left for a
        // read of its own.
        if (expected > 1 && used + 1 < expected) wanted = std::min(wanted, expected - 1 - used);
        // With only the last byte outstanding, the reader has nothing more to produce and can end
        // by itself; the read that takes this byte must come after the wait.
        if (expected > 1 && used + 1 == expected && !m_reader.AwaitEnd(kReaderEndLimit)) LetReaderSettle();
        SANE_Int length = 0;
        status = sane_read(m_handle, frame.bytes.data() + used, SANE_Int(wanted), &length);
        if (status == SANE_STATUS_GOOD) used += size_t(length);
    }
    frame.bytes.resize(used);
    // Other results leave the flag set, so that Cancel still waits for the reader.
    if (status == SANE_STATUS_EOF) m_frameRunning = false;
    return status;
}

void CSaneDevice::Cancel() {
    if (m_handle == nullptr) return;
    // After a complete frame the flag is clear and the cancel goes out at once. Otherwise an
    // unknown reader costs 50 ms, and one that keeps running about 300 ms, the 250 ms limit plus
    // the settling time.
    if (m_frameRunning && !m_reader.AwaitEnd(kReaderCancelWait)) LetReaderSettle();
    sane_cancel(m_handle);
    m_frameRunning = false;
}
