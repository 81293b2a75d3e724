#pragma once

namespace krv::fig {

// Registers the figure object kind with the object manager (replacing its stand-in).
void registerFigureObjects();

}  // namespace krv::fig
