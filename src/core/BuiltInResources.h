#pragma once

// Makes the resources compiled into the static libraries visible (the
// pictures under ":fnw_icons", the About box's picture and credits under
// ":/"). A static library's resources stay out of the program until this
// runs, so main and every test main call it before the first picture is
// drawn; a second call does nothing.
void registerBuiltInResources();
