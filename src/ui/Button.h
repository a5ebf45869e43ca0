#pragma once
// The touch widget behind every control: a sprite button (`New`) or an
// invisible touch rectangle (`zone`). It turns the touch events the engine
// delivers to its object into three callbacks, with a guard against repeated
// taps, the tutorial's right to block a control by its tag, and the
// tutorial's grey tint on blocked controls.
//
// Lifetime: the record lives as long as its object. Its input task is bound
// to the object and holds the record, so a caller may drop the pointer `New`
// returns; destroying the object ends the task and frees the record.
// Callbacks run inside that task and may wait; meanwhile the button takes no
// touches (they are dropped, not queued). A callback may destroy the button's
// object; capture the record by raw pointer or weakly, never by shared_ptr
// (that would keep it alive for ever).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button {
  public:
    /// How far in front of the sprites the caption, overlays and debug outline sit.
    static constexpr double prioritySpacing = 0.1;

    /// A sprite button under `parent` at (x, y). The up look is frame `name` of
    /// sheet `sheet`; with `nineslice` (borders, then width and height) it is the
    /// nine-slice image `name`; with `name` empty it is the single image `sheet`.
    /// The down look is `nameDown` (a copy of the image for a single image), none
    /// when empty. Returns at once.
    static std::shared_ptr<Button> New(std::string sheet, std::string name = {},
                                       std::string nameDown = {}, std::string layer = "HUD",
                                       double priority = 50, eng::GameObject parent = {},
                                       double xPos = 0, double yPos = 0, bool flip = false,
                                       std::optional<std::vector<double>> nineslice = std::nullopt);
    /// An invisible w x h touch rectangle centred on (x, y) of `parent`. A zone
    /// whose `onTouchUp` does nothing swallows every touch that reaches it.
    static std::shared_ptr<Button> zone(std::string layer, double priority, eng::GameObject parent,
                                        double xPos, double yPos, double w, double h,
                                        bool debugDraw = false, std::string name = {});
    /// Binds to `object` the tutorial tint task: grey at once when the tutorial
    /// blocks its tag, then a fade on every `MsgTutorialDisableButtons` it gets.
    static void addDisableMessage(eng::GameObject object);

    eng::GameObject gameobject;
    eng::TouchArea touch;
    std::string layer = "HUD";
    double priority = 50;
    bool enabled = true;
    bool isDown = false;
    double touchX = 0, touchY = 0;
    bool preventSpam = true;
    double timeBetweenPress = 0.1;
    double lastTouchTime = 0;
    bool autoDarken = false;
    bool allowDragEvents = false;
    eng::Sprite upSprite, downSprite;
    eng::Sprite upOverlaySprite, downOverlaySprite;
    eng::TextRaster text;
    /// A zone's debug outline.
    eng::GameObject debugObj;
    eng::NineSlice debugSprite;

    eng::Callback<> onTouchDown;
    eng::Callback<bool> onTouchUp;  // with whether the finger was dragged
    eng::Callback<> onTouchCancel;

    /// Lets the button answer whatever the tutorial blocks: it is never greyed
    /// and takes its touches, and a press the tutorial would have dropped is
    /// not reported to it as its step's tap. For the notices that stop play;
    /// the tutorial keeps every other control.
    void exemptFromTutorial();
    /// Whether the tutorial lets the button be touched: exempt, or its tag allowed.
    bool tutorialAllows() const;

    void setTag(std::string_view tag);
    void setColour(eng::Colour colour);
    void setSpamDelay(double delay = 0.1);
    /// Ignores touches; with `includeTouch` false the area stays on and still
    /// takes the touches away from what lies behind.
    void disable(bool includeTouch = true);
    void enable();
    void enableMaxDrag();
    void disableMaxDrag();
    void resize(double w, double h, double x = 0, double y = 0);
    void show();
    void hide();
    void setText(std::string_view caption, std::string font = {}, double scale = 0.5,
                 double offsetX = 0, double offsetY = 0,
                 eng::TextFormat format = eng::TextFormat::Center, double autoScaleWidth = -1);
    void addOverlaySprite(std::string_view sheet, std::string_view name,
                          std::string_view nameDown = {}, double scale = 1, double offsetX = 0,
                          double offsetY = 0, bool flip = false);
    double getWidth() const;
    double getHeight() const;
    void SetPriority(double p);
    /// The zone forms; they move everything the button has, as `SetPriority` does.
    void setPriority(double p) { SetPriority(p); }
    void setLayer(std::string_view layer);

  private:
    static std::shared_ptr<Button> make(std::string layer, double priority, eng::GameObject parent,
                                        double xPos, double yPos);
    static eng::Task<> run(std::shared_ptr<Button> self);
    eng::Task<> handle(const eng::Message& m);
    void showDown(bool down);
    bool isZone() const { return !upSprite.alive(); }
    /// `addDisableMessage` for the button's own object, which also honours
    /// its exemption.
    static void addTint(const std::shared_ptr<Button>& b);

    bool tutorialExempt_ = false;
};

/// Tag tests shared by the tint rules: floor tiles are never greyed.
bool g_TutorialAllowsTag(std::string_view tag);

/// Keeps `record` alive for as long as `object` exists, for widgets whose
/// callers may drop the record while its parts still call back into it.
void g_KeepWithObject(eng::GameObject object, std::shared_ptr<const void> record);
