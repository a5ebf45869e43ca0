#pragma once
// The system table: screen size and the easing curves of timed actions.

namespace sys {

enum class Curve {
    Quadratic_EASEIN,
    Quadratic_EASEOUT,
    Quadratic_EASEINOUT,
    Linear_EASENONE,
    Back_EASEIN,
    Back_EASEOUT,
};

inline constexpr Curve Quadratic_EASEIN = Curve::Quadratic_EASEIN;
inline constexpr Curve Quadratic_EASEOUT = Curve::Quadratic_EASEOUT;
inline constexpr Curve Quadratic_EASEINOUT = Curve::Quadratic_EASEINOUT;
inline constexpr Curve Linear_EASENONE = Curve::Linear_EASENONE;
inline constexpr Curve Back_EASEIN = Curve::Back_EASEIN;
inline constexpr Curve Back_EASEOUT = Curve::Back_EASEOUT;

double screenWidth();
double screenHeight();

/// The eased share of a move at `t` (0..1). Back curves overshoot.
double ease(Curve c, double t);

}  // namespace sys
