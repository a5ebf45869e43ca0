#pragma once
// The large framed menu button of the tavern, the tower menu, the market and
// the arena list: a sprite `Button` with a right-aligned localized title, a
// frame in front of it, a black backing behind it and an optional `Badge`.
// The inner button is tagged with the title key, so the tutorial greys and
// blocks menu buttons by their titles. The record lives as long as its
// object.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"
#include "ui/Badge.h"
#include "ui/Button.h"

struct MenuButtonParams {
    double textYOffset = 0;
    std::string sheet = "xml_resources/sprite_btn_menu.xml";
};

class MenuButton {
  public:
    using Params = MenuButtonParams;

    static std::shared_ptr<MenuButton> New(std::string title, std::string sprite, std::string layer,
                                           double priority, eng::GameObject parent, double xpos,
                                           double ypos, Params params = {});

    eng::GameObject gameobject;  // tagged "MenuButton" + title
    std::string layer;
    double priority = 0;
    std::shared_ptr<Button> button;
    std::shared_ptr<Badge> badge;
    eng::NineSlice frame;
    eng::NineSlice backing;

    eng::Callback<> onTouchDown, onTouchUp, onTouchCancel;

    /// Hangs a badge over the top-right corner and keeps it in `badge`.
    std::shared_ptr<Badge> addBadge(const Utils::TextValue& text, bool visible);
    void setTag(std::string_view tag) { button->setTag(tag); }
    double getWidth() const { return button->getWidth(); }
    double getHeight() const { return button->getHeight(); }
};
