// Panel: a plain UI container. It may fill its rectangle with a background colour (drawn
// behind its children, multiplied by its displayed colour and opacity, greyed with the grey
// look). It takes no touch unless made touch-enabled; a touch-enabled, swallowing panel is
// the usual way to keep touches from the screen behind a popup.
//
// Ownership and lifecycle: a node like any other. Main thread only.
#pragma once

#include <memory>

#include "engine/ui/Widget.h"

namespace engine {

class Panel : public Widget {
  public:
    Panel() = default;
    static std::shared_ptr<Panel> create() { return std::make_shared<Panel>(); }
    const char* typeName() const override { return "Panel"; }

    void setBackgroundColor(Color4 color) {
        background_ = color;
        hasBackground_ = true;
    }
    bool hasBackground() const { return hasBackground_; }
    Color4 backgroundColor() const { return background_; }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  private:
    Color4 background_{0, 0, 0, 0};
    bool hasBackground_ = false;
};
using PanelPtr = std::shared_ptr<Panel>;

}  // namespace engine
