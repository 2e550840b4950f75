#pragma once

void AboutDialog();
