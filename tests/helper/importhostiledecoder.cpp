// Builds the hostile decoder into the suite's copy of the picture helper.
#include <QtPlugin>

Q_IMPORT_PLUGIN(HostileDecoderPlugin)
