#pragma once

// Makes the main frame create this library's work-area views by class name.
void RegisterAdminViewClasses();
