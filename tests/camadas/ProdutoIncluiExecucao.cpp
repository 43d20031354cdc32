// Must not build: the products' library sits below the run, so a header of
// the run is not on its include path.
#include "core/classConversao.h"
#include "shell/execucao/ListaParametros.h"
