#pragma once
// What the mission road asks of the native game layer beyond GameFlow.h and
// GameHud.h: the lore books, the healing shrines and altars the floor map's
// event popups offer, the floor-map switches the stash drawer reads, the
// hero-skill move and its cooldown, the hits and heals the player panel
// applies, and what the covers into combat show of the monster and the
// mission.

#include <string>
#include <string_view>

#include "native/Game.h"
#include "native/Pvp.h"

namespace game {

// Lore books, keyed by the book id "LORE_PIECE" carries.
/// The page of the book to show this time.
int getRandomLorePage(std::string_view book);
/// The number of pages of the book.
int getLoreBookSize(std::string_view book);
/// A page's place within its book, from 1.
int getLorePageIndex(std::string_view book, int page);

// Shrines and altars on the floor.
void useHealShrine();
void placeItemOnAltar();
/// The display name of the item the altar asks for.
std::string getAltarItemName();
/// The text of the altar's notice, shown as it stands.
std::string getAltarName();

// The floor map.
/// Whether the floor map takes the player's taps (see `enableFloorMap`).
bool floorMapEnabled();
/// Whether the player is walking between tiles.
bool playerMoving();
bool isMissionFullyComplete();

// The player in combat.
/// Turns left before a combat move can be used again; 0: ready.
int getAttackCooldown(int move);
/// Makes a combat move; the exchange then arrives as combat commands.
void useCombatMove(int move);
/// Applies a hit to the player.
void playerHit(double damage, bool dead);
/// Applies a heal to the player (0 for a hit's refresh).
void playerHeal(double amount);

// What the cover into combat shows.
bool monsterIsWizard();
bool monsterIsDragon();
/// The monster's sound id ("santa", "elf", ...); "" for none.
std::string getMonsterSfxId();
/// The running mission's name; "" outside a mission.
std::string getCurrentMissionName();
/// The current PVP opponent's rank (its stars on the versus card).
int getPVPMonsterRank();

}  // namespace game
