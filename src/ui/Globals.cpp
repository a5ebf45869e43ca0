/*
 * Defines the one duration factor shared by the UI kit's animations.
 */
#include "ui/Globals.h"

double gTransitionSpeed = 0.7;
