#pragma once

namespace krv {

// Lends the document the conversions between tagged values and text that its
// named objects need (document/property_value.h). Called once at start-up.
void registerValueConversions();

}  // namespace krv
