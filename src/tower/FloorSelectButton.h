#pragma once
// A row of the mission lists and of the arena list: the mission's tile-set
// picture in the frame animation of its floor type, its name, a caption
// under the name that cycles through the action-point cost, the mission's
// extra texts and a countdown, an optional event banner and a "new" banner.
// A row without a mission but with a group is a folder: it carries the
// group's look and an arrow, and unfolds its sub-rows below itself.
//
// The owner places the row, sets the callbacks of its `button`, clears
// `locked` and, for folders, hands over the sub-rows with `addButton`. The
// record lives as long as its object (its tasks hold it weakly).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/GameMissions.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

/// The floor types as missions and groups number them, with the frame
/// animation and folder art words.
namespace FloorType {
inline constexpr int BURNING = 0;
inline constexpr int CAUSTIC = 1;
inline constexpr int CRUSH = 2;
inline constexpr int DEMONIC = 3;
inline constexpr int RADIANT = 4;
inline constexpr int SLASH = 5;
inline constexpr int ARENA = 6;
/// "burning", ..., "pvp", "all"; "burning" outside the table.
std::string frameWord(int floorType);
/// As `frameWord`, but the arena's folders look like slashing ones.
std::string folderWord(int floorType);
}  // namespace FloorType

struct FloorSelectButtonParams {
    bool isFolder = false;
    std::optional<game::MissionGroupRecord> groupData;
    std::string name;
    std::optional<std::string> caption;
    std::string background = "floor_999";
    std::optional<std::string> frame;
    bool waitForResources = true;
};

class FloorSelectButton : public std::enable_shared_from_this<FloorSelectButton> {
  public:
    using Params = FloorSelectButtonParams;

    struct Caption {
        eng::GameObject gameobject;  // "FSBtextObj"
        eng::TextRaster text;
        std::vector<std::string> texts;
        int currentText = 1;
        std::optional<double> timeLeft;
        bool showingTime = false;
        bool fadeOut = false;
        bool forceUpdate = false;
        /// A fixed caption replaced it: the record stays for its timer task, idle.
        bool forced = false;
        eng::Action fade;
    };

    static constexpr double kSubRowWidth = 0.85;
    static constexpr double kSubRowHeight = 0.55;
    static constexpr double kRowSpacing = 165;

    /// Builds a row under `parent` at (xPos, yPos); waits for the frame
    /// animation's images when `waitForResources` is set.
    [[nodiscard]] static eng::Task<std::shared_ptr<FloorSelectButton>> New(
        std::optional<game::Mission> data, std::string layer, double priority,
        eng::GameObject parent, double xPos, double yPos, double scale, Params params);

    eng::GameObject gameobject;  // "FloorSelectButton_" + name id, or "..._folder"
    eng::GameObject foot;        // "FloorSelectButton_foot"
    std::shared_ptr<Button> button;
    bool isFolder = false;
    std::optional<game::MissionGroupRecord> groupData;
    std::optional<game::Mission> data;
    int type = 0, id = -1;
    std::string layer;
    double priority = 0;
    std::string frameName;
    bool completedBefore = false;
    bool newFloor = false;
    eng::Sprite bgBlack;
    eng::AEAnim bgFrame;
    eng::TextRaster floorNameTxt;
    eng::AEAnim newBanner;
    std::shared_ptr<Caption> caption;
    game::EventInfoRecord event;
    std::optional<double> timeLeft;
    std::string timerExpireMessage;
    eng::GameObject bonusGfx;
    bool hidden = false;
    bool locked = true;
    // Folders.
    bool isOpen = false;
    std::vector<std::shared_ptr<FloorSelectButton>> buttons;
    eng::Sprite arrow, chain1, chain2;
    eng::Callback<> onOpen, onClose;

    // Placement, kept by the list that owns the row.
    double targetY = 0, startY = 0, difY = 0, ypos = 0;
    bool scrollIn = false;

    double getHeight() const;
    void createNameText(std::optional<std::string> newName = std::nullopt);
    void showNewFloor();
    /// A fixed caption that does not cycle.
    void forceCaption(const std::string& text);
    void addCaption();
    void updateEventInfo(const game::Mission& mission);
    /// The event banner with `name`; none removes it.
    void addBonusGfx(std::optional<std::string> name);
    /// The caption's next fade.
    void changeCaption();

    // Folders.
    void addButton(std::shared_ptr<FloorSelectButton> row);
    void update();
    void open();
    void close();
    double footOffset() const;

    /// How often the countdown's task has built its wait: once, then once
    /// per fade of the caption, never once per frame.
    std::size_t timerWaitsBuilt() const { return timerWaitsBuilt_; }

  private:
    void showCaptionText(const std::string& text);
    void captionFaded();
    /// The per-frame step; false when the frame ends early.
    void captionFrame(double dt);
    static eng::Task<> timerTask(std::weak_ptr<FloorSelectButton> self);
    std::size_t timerWaitsBuilt_ = 0;
    static constexpr double kEventCheckSeconds = 1;
    double eventCheckClock_ = 0;  // seconds since the event was last read
    static eng::Task<> chainTask(std::weak_ptr<FloorSelectButton> self);
    double pictureWidth() const;
    std::string name_;
    std::string subtitle_;
    std::string sheet_;
    bool timerRunning_ = false;
};
