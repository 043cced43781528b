#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/player_record.h"

namespace keldo::admin {

/// The type of a named field of the player record, which fixes the values it can hold.
enum class FieldType { kU8, kI16, kU16, kI32, kStr };

/// One field of the player record by the name the code gives it (player_fields.def), for
/// `show` and `set`.  The pocket's slots are Pocket0..Pocket9 and PocketValue0..PocketValue9.
struct NamedField {
  std::string name;
  FieldType type;
  size_t offset;
  size_t width;  // characters of a Str field; 0 for a number
};

/// Every named field of player_fields.def, in its order (the record's).
std::span<const NamedField> RecordFields();
/// The field of that name, in any case; nullptr when there is none.
const NamedField* FindField(std::string_view name);

/// "u8", "i16", "u16", "i32" or "Str[20]".
std::string TypeName(const NamedField& field);
/// The lowest and highest value of a number field.
int64_t LowestValue(FieldType type);
int64_t HighestValue(FieldType type);

/// A number field's value; a Str field's text is read with `record.Get(StrField)`.
int64_t NumberOf(const PlayerRecord& record, const NamedField& field);
/// Stores `value`, which the caller has checked against the field's range.
void SetNumber(PlayerRecord& record, const NamedField& field, int64_t value);

}  // namespace keldo::admin
