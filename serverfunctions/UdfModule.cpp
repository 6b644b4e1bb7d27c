// The shared library RVUdfLib is the library rvudf_core linked whole; its exports are declared here.
#include "serverfunctions/RVUdfLib.h"
