#pragma once

// Makes the work areas create this library's panes by class name.
void RegisterApprovalViewClasses();
