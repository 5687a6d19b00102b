"""Sling Hoops art: every sprite of the game written as SVG text."""
