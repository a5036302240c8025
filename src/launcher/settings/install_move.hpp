#pragma once
// Moving an installation to another folder: copy everything, then clear and remove the old folder.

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

// Called only when the two paths differ as texts. A missing old folder only creates the new one.
// A request that would copy the installation into itself is refused before anything changes.
// Nothing is undone after a failure.
Status move_install_dir(const std::string& old_path, const std::string& new_path);

}  // namespace pallund::settings
