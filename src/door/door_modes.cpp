/*
 * Each constructor saves one mode's present value before overwriting it, and the destructor writes
 * that value back, so overlapping scopes must end in reverse order.
 */
#include "door/door_modes.h"

#include "door/door.h"
#include "door/door_state.h"

namespace keldo {

ScopedKeyContext::ScopedKeyContext(Door& door, KeyContext context)
    : door_(door), before_(door.input().HotKeyContext) {
  InputOf(door_).HotKeyContext = context;
}

ScopedKeyContext::~ScopedKeyContext() {
  // Overwrites the kNone that Pause leaves behind, so the outer screen regains its context.
  InputOf(door_).HotKeyContext = before_;
}

ScopedAnsiLocal::ScopedAnsiLocal(Door& door, bool on)
    : door_(door), before_(door.output().AnsiLocal) {
  OutputOf(door_).AnsiLocal = on;
}

ScopedAnsiLocal::~ScopedAnsiLocal() {
  OutputOf(door_).AnsiLocal = before_;
}

ScopedMaskInput::ScopedMaskInput(Door& door) : door_(door), before_(door.input().MaskInput) {
  InputOf(door_).MaskInput = true;
}

ScopedMaskInput::~ScopedMaskInput() {
  InputOf(door_).MaskInput = before_;
}

ScopedDoorBusy::ScopedDoorBusy(Door& door) : door_(door), before_(door.time().DoorBusy) {
  TimeOf(door_).DoorBusy = true;
}

ScopedDoorBusy::~ScopedDoorBusy() {
  // An inner scope saved true, so DoorBusy stays set until the outermost scope ends.
  TimeOf(door_).DoorBusy = before_;
}

ScopedNameInput::ScopedNameInput(Door& door) : door_(door), before_(door.input().NameInput) {
  // DoorStart stores the set-up, so this scope belongs after it.
  InputOf(door_).NameInput = door.setup().NavigationKeys;
}

ScopedNameInput::~ScopedNameInput() {
  InputOf(door_).NameInput = before_;
}

}  // namespace keldo
