#pragma once

// Makes the review work area create this library's panes by class name.
void RegisterReviewViewClasses();
