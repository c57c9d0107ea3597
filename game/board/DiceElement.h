#pragma once
// The die: a sprite whose body, tint and dots show its kind and value, with the small animations
// the boards run on it (dots appearing, the pop-in, dots flying out, the seven's shine, dimming).
#include <vector>

#include "board/GridCell.h"
#include "eng/Sprite.h"

class RGame;

/// A die on the grid or in the tray.
class DiceElement : public eng::Sprite {
public:
    /// A new die showing the theme's die body, without a face yet; null when the image is missing.
    static DiceElement* create();

    /// Where a tray die rests in the board layer; (0, 0) for grid dice.
    virtual eng::Vec2 getInitialPoint() const { return initialPoint; }
    virtual void setInitialPoint(const eng::Vec2& point) { initialPoint = point; }
    /// Cleared by every new draw; kept for the saved game's sake.
    virtual bool getIsStatic() const { return isStatic; }
    virtual void setIsStatic(bool value) { isStatic = value; }
    /// The die's kind.
    virtual DICE_TYPE getDiceType() const { return diceType; }
    virtual void setDiceType(DICE_TYPE type) { diceType = type; }
    /// 1 for the left tray die, 2 for the right one.
    virtual int getBoxNumber() const { return boxNumber; }
    virtual void setBoxNumber(int number) { boxNumber = number; }

    /// The die's value.
    DICE_LEVEL getDiceLevel() const { return diceLevel; }
    /// Sets the value (a seven is always plain) and rebuilds the face; set the kind first.
    void setDiceLevel(DICE_LEVEL level);
    /// Raises the die to the next value and rebuilds the face.
    void setDiceNextLevel();
    /// Draws a new kind and value from the grid summary `details` by the new-dice rule; with
    /// `excludeGiven` the record of the given kind and value is left out (the trash).
    void randomDice(const std::vector<GridDiceDetails>& details, bool excludeGiven, DICE_TYPE excludedType,
                    DICE_LEVEL excludedLevel);
    /// Shows a new die the rules have already drawn: the face of `type` and `level`, as randomDice leaves it.
    void takeDrawnDice(DICE_TYPE type, DICE_LEVEL level);

    /// Rebuilds the face for `level`: body image and tint, fresh hidden dots, the seven's shine.
    void setDiceFeature(DICE_LEVEL level);
    /// Shows the dots: one after the other when `animated`, all at once otherwise.
    void showAllDots(bool animated);
    /// Takes every dot off the die.
    void removeAllDots();
    /// Grows the die from nothing to its shown size in 13 steps of 1/24 s.
    void popInAnimation();
    /// Sends the dots out of the centre past their places and back.
    void dotFromCenterAnimation();
    /// Starts the shine that sweeps across a seven's face (once per face).
    void sevensAnimation();
    /// Dims the die slowly (the tutorial).
    void applyFadeAnimation();
    /// Darkens the die at once (held over the trash).
    void applyTrashAnimation();
    /// Undoes dimming and darkening.
    void removeAllAnimation();

    /// The dot sprites of the current face, in layout order.
    const std::vector<eng::RefPtr<eng::Sprite>>& getDots() const { return dots; }
    /// The black copy of the die drawn over it for dimming.
    eng::Sprite* getShadeOverlay() const { return shadeOverlay.get(); }
    /// The seven's clipping node with its shine, or null.
    eng::Node* getFaceDecoration() const { return faceDecoration.get(); }
    /// die=coloured 3 (or plain 7, or none): the die's kind and value.
    std::string describeContent() const override;
    /// The scale at which the die shows 114 units wide.
    float getDieScale() const { return dieScale; }

    DiceElement();

private:
    bool initWithDiceImage();

    eng::Vec2 initialPoint;
    bool isStatic = false;
    DICE_TYPE diceType = DICE_TYPE_NONE;
    int boxNumber = 0;
    DICE_LEVEL diceLevel = DICE_LEVEL_NONE;
    std::vector<eng::RefPtr<eng::Sprite>> dots;
    eng::RefPtr<eng::Sprite> shadeOverlay;
    eng::RefPtr<eng::Node> faceDecoration;
    float dieScale = 1;
    RGame* game = nullptr;
};
