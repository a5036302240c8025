#pragma once
// Moving an installation to another folder in two steps around the settings write: first a
// complete, checked copy in the new folder, then the removal of the old folder. Killed or failed
// anywhere, one complete installation is left where the settings point.

#include <string>

#include "common/result.hpp"

namespace pallund::settings {

// Shown when the new folder is the old one or lies inside it.
inline constexpr const char* kMoveIntoItselfText =
    "Az új telepítési mappa nem lehet azonos a jelenlegivel, és nem lehet annak almappája sem. "
    "Válassz másik mappát.";
// Shown when the old folder lies inside the new one and the copy would run into the old folder.
inline constexpr const char* kMoveOverItselfText =
    "A jelenlegi telepítési mappa az új mappán belül van, és az áthelyezés felülírná. "
    "Válassz másik mappát.";

// Called only when the two paths differ as texts; the old folder is never changed here. A missing
// old folder only creates the new one (the answer is then false). Otherwise the old tree is copied
// into the new folder, checked to be complete (links excepted) and flushed to the disk. Refused
// before anything is created: an old folder that is relative or must never be removed (a file
// system's root, the home folder or one holding it), and a new folder the copy would run into.
Result<bool> copy_installation(const std::string& old_path, const std::string& new_path);

// Once the settings name the new folder: empties the old folder, then removes it.
Status remove_old_installation(const std::string& old_path);

}  // namespace pallund::settings
