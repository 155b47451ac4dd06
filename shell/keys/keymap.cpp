#include "shell/keys/keymap.h"
