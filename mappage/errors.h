#pragma once
// Errors of the map page writer. All derive from the project's qm::Error and
// carry only their message.

#include "core/base/errors.h"

namespace pinora {

// A call with arguments that do not fit together (unequal numbers of
// latitudes and longitudes, a per-point list of the wrong length), or a value
// that cannot be written into a page (a number that is not finite).
class InvalidArgumentError : public qm::Error {
public:
    using qm::Error::Error;
};

// A symbol shape that has no template.
class InvalidSymbolError : public qm::Error {
public:
    using qm::Error::Error;
};

// The geocoding service refused the request; the message is its own text.
class GoogleAPIError : public qm::Error {
public:
    using qm::Error::Error;
};

} // namespace pinora
