// Builds: the products' library reaches the converter base below it.
#include "core/classConversao.h"
#include "products/Produto.h"
