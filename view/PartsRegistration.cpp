#include "view/PartsRegistration.h"

std::function<bool(COrvikCadView*)> RegisterPartsCommand;
