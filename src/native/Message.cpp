/*
 * Implements the parts of messages that are not inline: names for the types, shared fields, typed
 * reads and ready-made wait tests. A message's fields sit in one counted block that its copies
 * share, and a write first splits that block off when another copy holds it. The typed reads and
 * the tests all go through a linear `find`, and a field of the wrong type is handled like a
 * missing one, without an error.
 */
#include "native/Message.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace eng {

namespace {
// Indexed by the enumerator's value, so the order must match `MsgType` exactly: a type added in
// the middle of one list only would shift every later name.
constexpr std::array<std::string_view, std::size_t(MsgType::Count)> kNames = {
    "MsgMenu",
    "MsgUpdate",
    "MsgRequestSuccess",
    "MsgRequestError",
    "MsgActionCompleted",
    "MsgAnimationStarted",
    "MsgAnimationFinished",
    "MsgAnimationFinishedLooping",
    "MsgAnimationReachedMarker",
    "MsgDoneImageLoading",
    "MsgGameObjectTouchEvent",
    "MsgGameObjectEvent",
    "MsgContextChanged",
    "MsgKeyboardEntryResult",
    "MsgInvalidInput",
    "MsgPopupClose",
    "MsgTutorialDisableButtons",
    "MsgTutorialHidePopup",
    "MsgDlcUpdateStatus",
    "MsgUpdateStatus",
    "MsgLoadProgress",
    "MsgAdDidDismiss",
    "MsgAdResult",
    "MsgBoughtItem",
    "MsgDownloadedDB",
    "MsgItemSelected",
    "MsgSkillSelected",
    "MsgSlotSelected",
    "MsgAttackSlotSelected",
    "MsgEquipmentUpdate",
    "MsgCategorySelected",
    "MsgReviveResponse",
    "MsgFuseItemCreated",
    "MsgItemLevelUp",
    "MsgFriendAccepted",
    "MsgStartDismantle",
    "MsgDismantleVerified",
    "MsgOpenReinforcePopup",
    "MsgLoadComplete",
    "MsgNetworkPopupClosed",
    "MsgDlcUpdateError",
    "MsgTournamentResults",
};
}  // namespace

std::string_view msgTypeName(MsgType t) {
    // A negative value wraps to a huge index, so the one comparison below covers both ends;
    // `Count` itself gives "MsgUnknown".
    const auto i = std::size_t(t);
    return i < kNames.size() ? kNames[i] : std::string_view("MsgUnknown");
}

// On failure `out` keeps its old value. "MsgUnknown" is not in the table, so it does not read
// back.
bool msgTypeByName(std::string_view name, MsgType& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = MsgType(i);
            return true;
        }
    }
    return false;
}

// Needs a non-null `rep_`; the callers test it first.
void MessageFields::release() noexcept {
    if (--rep_->refs == 0) delete rep_;
    rep_ = nullptr;
}

void MessageFields::set(std::string_view key, Value v) {
    if (!rep_) {
        rep_ = new Rep();
    } else if (rep_->refs > 1) {
        // Shared with another copy: this one gets fields of its own.
        Rep* own = new Rep{1, rep_->entries};
        // Cannot reach zero, since the count was above 1. It drops only after the copy is made, so
        // a failed allocation leaves the sharing intact.
        --rep_->refs;
        rep_ = own;
    }
    // Replacing in place keeps keys unique and in first-set order. Adding a field may move the
    // entries, so pointers from an earlier `find` do not outlive it.
    for (auto& [k, val] : rep_->entries) {
        if (k == key) {
            val = std::move(v);
            return;
        }
    }
    rep_->entries.emplace_back(std::string(key), std::move(v));
}

Message& Message::set(std::string_view key, Value v) {
    fields.set(key, std::move(v));
    return *this;
}

std::string Message::text(std::string_view key, std::string_view def) const {
    return std::string(textView(key, def));
}

// When the default is returned it is the caller's own view, so its text must outlive the result.
std::string_view Message::textView(std::string_view key, std::string_view def) const {
    const Value* v = find(key);
    if (v) {
        if (auto* s = std::get_if<std::string>(v)) return *s;
    }
    return def;
}

int Message::integer(std::string_view key, int def) const {
    // NaN stands for "missing" and fails the finite test below. A bool field passes as 1 or 0,
    // while 2.5 gives `def`.
    const double v = number(key, std::nan(""));
    if (!std::isfinite(v) || v != std::trunc(v)) return def;
    if (v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return def;
    return int(v);
}

std::uint64_t Message::id(std::string_view key, std::uint64_t def) const {
    const double v = number(key, -1);
    // Above 2^53 a double skips whole numbers, so an id there could already have been rounded to
    // another one.
    if (!std::isfinite(v) || v < 0 || v > 9007199254740992.0 || v != std::trunc(v)) return def;
    return std::uint64_t(v);
}

bool Message::flag(std::string_view key, bool def) const {
    const Value* v = find(key);
    if (v) {
        if (auto* b = std::get_if<bool>(v)) return *b;
        // Any non-zero number counts as true; text falls through to `def`.
        if (auto* d = std::get_if<double>(v)) return *d != 0;
    }
    return def;
}

ObjectRef Message::object(std::string_view key) const {
    const Value* v = find(key);
    if (v) {
        if (auto* o = std::get_if<ObjectRef>(v)) return *o;
    }
    return {};
}

namespace {
/// `whereText`'s test with its key and value packed in one buffer, so it is
/// kept in the predicate's own place and copies as plain bytes.
struct TextIs {
    static constexpr std::size_t kCapacity = Predicate::kInlineSize - 2;
    unsigned char keySize = 0, valueSize = 0;
    char chars[kCapacity] = {};

    static bool fits(std::string_view key, std::string_view value) {
        return key.size() + value.size() <= kCapacity;
    }
    TextIs(std::string_view key, std::string_view value)
        : keySize(static_cast<unsigned char>(key.size())),
          valueSize(static_cast<unsigned char>(value.size())) {
        std::memcpy(chars, key.data(), key.size());
        std::memcpy(chars + key.size(), value.data(), value.size());
    }
    bool operator()(const Message& m) const {
        // The value starts right where the key ends: "marker_" with "hit" is stored as
        // "marker_hit" with sizes 7 and 3.
        const std::string_view value(chars + keySize, valueSize);
        const Value* v = m.find(std::string_view(chars, keySize));
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        // A missing or non-text field matches only an empty wanted value.
        return s ? *s == value : value.empty();
    }
};
// Two size bytes and 62 characters fill the 64-byte buffer, which `Predicate` then moves with a
// plain memcpy.
static_assert(sizeof(TextIs) == Predicate::kInlineSize && std::is_trivially_copyable_v<TextIs>);
}  // namespace

Predicate whereText(std::string_view key, std::string_view value) {
    if (TextIs::fits(key, value)) return TextIs(key, value);
    // Longer than any event or marker name: kept on the heap.
    return [key = std::string(key), value = std::string(value)](const Message& m) {
        const Value* v = m.find(key);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s == value : value.empty();
    };
}

// Compares exactly, and a bool field never matches here, although `Message::number` would read it
// as 1 or 0.
Predicate whereNumber(std::string key, double value) {
    return [key = std::move(key), value](const Message& m) {
        const Value* v = m.find(key);
        return v && std::holds_alternative<double>(*v) && std::get<double>(*v) == value;
    };
}

// A missing field reads as id 0, so a reference with id 0 also matches messages without the field.
Predicate whereObject(std::string key, ObjectRef object) {
    return [key = std::move(key), object](const Message& m) { return m.object(key) == object; };
}

}  // namespace eng
