#pragma once

#include <QtCore/qglobal.h>

// The library is built with hidden symbols; what it offers is marked here.
#if defined(FILLGAUGE_LIBRARY)
#define FILLGAUGE_EXPORT Q_DECL_EXPORT
#else
#define FILLGAUGE_EXPORT Q_DECL_IMPORT
#endif
