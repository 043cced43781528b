#pragma once

#include <cstdint>

#include "door/key_context.h"

namespace keldo {

class Door;

/// The door's modes, each switched on for the life of a scope object and put back as it was on
/// every way out of the scope, an end of the module included (as FileLock releases its lock).
/// Scopes of one mode nest: the inner one puts back what the outer one set.

/// Which screen waits for a key: decides what the local extended keys do (key_context.h).
/// ChooseKey and Pause still set the context back to kNone after an ordinary key.
class ScopedKeyContext {
 public:
  ScopedKeyContext(Door& door, KeyContext context);
  ~ScopedKeyContext();
  ScopedKeyContext(const ScopedKeyContext&) = delete;
  ScopedKeyContext& operator=(const ScopedKeyContext&) = delete;

 private:
  Door& door_;
  KeyContext before_;
};

/// Text for the local screen goes through the ANSI interpreter (`on`), or is written plainly
/// (`on` false: a chat or a prompt inside an ANSI screen).
class ScopedAnsiLocal {
 public:
  explicit ScopedAnsiLocal(Door& door, bool on = true);
  ~ScopedAnsiLocal();
  ScopedAnsiLocal(const ScopedAnsiLocal&) = delete;
  ScopedAnsiLocal& operator=(const ScopedAnsiLocal&) = delete;

 private:
  Door& door_;
  bool before_;
};

/// InputLine echoes "*" for every character typed (a PIN).
class ScopedMaskInput {
 public:
  explicit ScopedMaskInput(Door& door);
  ~ScopedMaskInput();
  ScopedMaskInput(const ScopedMaskInput&) = delete;
  ScopedMaskInput& operator=(const ScopedMaskInput&) = delete;

 private:
  Door& door_;
  bool before_;
};

/// The door is busy with the game's files: no inactivity limit and no sysop chat meanwhile.
class ScopedDoorBusy {
 public:
  explicit ScopedDoorBusy(Door& door);
  ~ScopedDoorBusy();
  ScopedDoorBusy(const ScopedDoorBusy&) = delete;
  ScopedDoorBusy& operator=(const ScopedDoorBusy&) = delete;

 private:
  Door& door_;
  bool before_;
};

/// InputWord is reading a name: with the set-up's navigation keys, the caller's Up and Down end
/// it as navigation keys; without them the name input is an ordinary one.
class ScopedNameInput {
 public:
  explicit ScopedNameInput(Door& door);
  ~ScopedNameInput();
  ScopedNameInput(const ScopedNameInput&) = delete;
  ScopedNameInput& operator=(const ScopedNameInput&) = delete;

 private:
  Door& door_;
  bool before_;
};

}  // namespace keldo
