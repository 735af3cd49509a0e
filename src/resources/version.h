// Version numbers of the program, read by the resource script's version block and by code.
#pragma once

#define PELKARON_VERSION_MAJOR 1
#define PELKARON_VERSION_MINOR 1
#define PELKARON_VERSION_PATCH 3
#define PELKARON_VERSION_BUILD 0
#define PELKARON_VERSION_TEXT "1.1.3.0"
#define PELKARON_PRODUCT_NAME "Pelkaron"
#define PELKARON_COMPANY_NAME "Tarnwhistle"
