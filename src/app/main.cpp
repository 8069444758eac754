#include "CVocarellApp.h"

wxIMPLEMENT_APP(CVocarellApp);
