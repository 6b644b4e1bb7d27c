#include "planning/tours/TourClasses.h"

#include "planning/tours/DatenTour.h"

void RegisterTourClasses()
{
    RegisterTDMTour();
}
