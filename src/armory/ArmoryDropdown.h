#pragma once
// The drop-down button of the item and skill pickers' top bar: a button with
// a caption and a down arrow, and a list of options in one or two columns
// that slides down from behind it. A choice changes the caption, closes the
// list, is remembered in `g_ItemSelect_Sort` and is posted as
// `MsgCategorySelected` (`id`, `cid`) on the game-wide receiver. It knows
// nothing of items: the option lists, column ids and default words are the
// pickers'.
//
// While open, the list is on the popup stack, so the back key closes it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

struct ArmoryDropdownOption {
    std::string id;       // the word sent as the choice
    std::string text_id;  // the label's localization key
};

struct ArmoryDropdownLoad {
    double listOffsetX = 0;
    double listOffsetY = 0;     // added to the first option's y of 100
    std::optional<int> cid;     // the column id; the dropdown's, else -1
    std::optional<int> sortId;  // the key in `g_ItemSelect_Sort`; the column id; -1 stores nothing
    bool reset = true;          // false: a column beside the existing one
    std::string def = "ALL";    // the word for "nothing chosen yet"
    std::optional<std::string> value;  // the caller's word; the default restores the remembered one
};

/// The choices remembered for the whole run, by sort key.
std::map<int, std::string>& g_ItemSelect_Sort();

class ArmoryDropdown : public std::enable_shared_from_this<ArmoryDropdown> {
  public:
    using Option = ArmoryDropdownOption;
    using Load = ArmoryDropdownLoad;

    static std::shared_ptr<ArmoryDropdown> New(std::string sheet, std::string name,
                                               std::string nameDown, std::string layer,
                                               double priority, eng::GameObject parent, double x,
                                               double y, bool flip = false);

    std::shared_ptr<Button> btn;
    eng::GameObject gameobject;
    eng::Sprite arrow;
    eng::GameObject listObject;  // "ArmoryDropdownButton"; none until `load`
    struct OptionZone {
        std::shared_ptr<Button> zone;
        Option data;
        int cid = -1;
        int sortKey = -1;
        std::string label;
    };
    std::vector<OptionZone> options;
    std::string layer;
    double priority = 0;
    bool expanded = false;
    int cid = -1;
    std::optional<std::string> selectedItem;
    double ypos = 0;
    eng::Callback<> onOpen, onClose;

    void setText(std::string_view text, double x = 0, double y = 0);
    void load(const std::vector<Option>& list, Load options = {});
    [[nodiscard]] eng::Task<> open();
    [[nodiscard]] eng::Task<> close(bool forceClose = false, bool dontRunClose = false);
    [[nodiscard]] eng::Task<> disableTouch();
    void enableTouch();
    [[nodiscard]] eng::Task<> disable();
    void enable();
    void disableOptions();
    void enableOptions();

  private:
    eng::Task<> choose(std::size_t index);
};
