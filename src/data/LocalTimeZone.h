#pragma once

namespace tavun::data {

// With TZ unset, the C library looks at /etc/localtime again at every conversion to local time,
// and every date-time value the datasets hand out is one (a stat call and often a re-read of the
// zone file each). Naming that same file in TZ keeps the zone and has it read once. Does nothing
// when TZ is set or the file is missing. Call at the start of a program, before any conversion.
void readLocalTimeZoneOnce();

} // namespace tavun::data
