// Regenerates the reference table of EasingTest.cpp from the npm package
// d3-ease (3.0.1): `npm install d3-ease@3.0.1 && node ease_reference.mjs`.
// Back, Bounce, Circ and Sine share their formulas with that package;
// Elastic does not and is checked against its own closed form instead.
import * as d3 from 'd3-ease';
const xs = [0, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.9, 0.99, 1];
const fams = [['Back', 'back'], ['Bounce', 'bounce'], ['Circ', 'circle'], ['Sine', 'sin']];
for (const [F, f] of fams) for (const k of ['In', 'Out', 'InOut']) {
  const fn = d3['ease' + f[0].toUpperCase() + f.slice(1) + k];
  console.log(`    {"${k}${F}", Ease${k}${F}, {` + xs.map(x => fn(x).toPrecision(17)).join(', ') + '}},');
}
