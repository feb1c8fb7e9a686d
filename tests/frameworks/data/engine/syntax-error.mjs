export const unused = 1;

this is not javascript
