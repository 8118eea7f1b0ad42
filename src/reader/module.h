// The module's instance handle: the only state outside a context.
#pragma once

void* moduleHandle();
