/*
 * Shrinks a board evenly to fit between the side margins and never enlarges it.
 */
#include "PanelFit.h"

#include "engine/core/Node.h"

float PanelFit::scaleToFit(const engine::Node* board, float visibleWidth) {
    const float scale = board->getScaleX();
    const float width = board->getContentSize().width * scale;
    const float room = visibleWidth - 2 * SIDE_MARGIN;
    if (width <= room || width <= 0 || room <= 0) return scale;
    // A 920-unit board at scale 1 on an 853-unit screen gets 813 / 920, about 0.88.
    return scale * room / width;
}

void PanelFit::fitToWidth(engine::Node* board, float visibleWidth) { board->setScale(scaleToFit(board, visibleWidth)); }
