#pragma once

// Registers this library's pictures (timeline icons, button pictures).
void EnsureApprovalResources();
