#include "presentation/screen_recorder.h"
void UpdateScreenRecording() {}
