#pragma once
// The monkey: drives the front end with random taps on living touch areas,
// back keys, menu commands drawn from the protocol with random parameters,
// native messages and random frame advances, then settles and checks what
// must hold whatever happened: the transition lock is free, the command
// queue is empty, and the living objects and tasks stay bounded. Before the
// checks it winds down: no more commands, only what a player does to answer
// what waits (taps on what a finger reaches, the back key) and the clock.

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace runner {

struct MonkeyOptions {
    int steps = 1000;
    std::uint32_t seed = 1;
    /// The run fails when it reached fewer distinct menus.
    std::size_t minMenus = 0;
};

/// Where a finger presses an enabled touch area, as the monkey taps it: the
/// middle of the part of it on the screen, when its object is drawn. False
/// for an area no finger can touch (switched off, not drawn, wholly off the
/// screen).
bool fingerPoint(std::uint64_t area, double& x, double& y);

/// Plays the run in a fresh world and prints one summary line to `out`;
/// gives 0 when every invariant held, 1 (with the reason on `err`) when one
/// broke.
int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace runner
