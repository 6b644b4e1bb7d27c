#include "planning/tours/TourClasses.h"

#include "planning/tours/DatenTour.h"
#include "planning/tours/DatenTourenplanung.h"

void RegisterTourClasses()
{
    RegisterTDMTour();
    RegisterTDMTourenplanung();
}
