#pragma once

// Makes the main frame create this library's work-area view by class name.
void RegisterLedgerViewClasses();
