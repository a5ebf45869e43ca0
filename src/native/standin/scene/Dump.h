#pragma once
// Pictures of the stand-in's scene for people: a text listing of every living
// object and an SVG drawing of the screen. The scenario runner prints them;
// tests may too when an assertion needs context.

#include <string>

namespace standin {

/// One line per living object in tree order, indented by depth (tag, kind,
/// world position, alpha), each followed by a line per drawable and touch
/// area (layer, priority, image or frame, text, animation and time).
std::string dumpScene();

/// The screen as SVG: visible drawables at their world positions, back to
/// front by layer and priority, images as labelled boxes (the stand-in has
/// no pixels), texts as text.
std::string sceneSvg();

}  // namespace standin
