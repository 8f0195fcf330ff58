// The keyboard buffer. See keyboard.h.
#include "platform/keyboard.h"

namespace vlma1 {

KeyboardBuffer Keyboard;

}  // namespace vlma1
