/*
 * Gives each scene tag one shared Tag object, reached through a small function. The object is
 * built from its text on the first call, and later calls return the same reference. Because the
 * functions are inline, the whole program shares one object per tag. Building on first use also
 * lets other static objects ask for a tag during their own initialisation, whatever the order.
 */
#pragma once
// Scene tags and animation parameter names the game code uses, interned once.
#include "engine/core/Tag.h"

namespace lineup::tags {

inline const Tag& Ball() { static const Tag t("Ball"); return t; }
inline const Tag& Human() { static const Tag t("Human"); return t; }
inline const Tag& Enemy() { static const Tag t("Enemy"); return t; }
inline const Tag& Zombie() { static const Tag t("Zombie"); return t; }
inline const Tag& Ground() { static const Tag t("Ground"); return t; }
inline const Tag& BadObject() { static const Tag t("BadObject"); return t; }
inline const Tag& Finish() { static const Tag t("Finish"); return t; }
inline const Tag& Camera() { static const Tag t("Camera"); return t; }
inline const Tag& MainCamera() { static const Tag t("MainCamera"); return t; }
inline const Tag& Canvas() { static const Tag t("Canvas"); return t; }
inline const Tag& LevelObject() { static const Tag t("LevelObject"); return t; }
inline const Tag& SManager() { static const Tag t("SManager"); return t; }
inline const Tag& Global() { static const Tag t("Global"); return t; }
inline const Tag& Obstacles() { static const Tag t("Obstacles"); return t; }

} // namespace lineup::tags
